#pragma once
// The ways back that the screens' buttons and the back key share: each goes to its
// scene, gives an advertisement its chance (the server's setting; none while unset) and
// tells both analytics services.
#include <optional>

namespace pellimar {

// To the stage map: "goBackToMap", with the chance revmob_chance_backtomap.
void goBackToMap(double fadeMs);
// To the title screen: "backToHome", with the chance revmob_chance_backtohome.
void goBackToHome(double fadeMs);
// To the leaderboard with a 250 ms fade: "backToLeaderboard". From stage 0, the day's
// challenge, the board shown is the challenge's.
void goBackToLeaderboard(std::optional<double> adChance);

}  // namespace pellimar
