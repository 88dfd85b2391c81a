#pragma once
// The title screen "title_screen": animated backdrop, the wobbling button column, the
// social and microblog icons, the music switch, and the login and tweet popups.
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/scenes.h"

namespace pellimar {

class TitleScreenScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;

  // The two popups; nothing while the scene is not showing.
  std::shared_ptr<platform::Group> newChallengeLoginPopup(double touchX, double touchY);
  std::shared_ptr<platform::Group> newTweetPopup();

 private:
  bool showing_ = false;
};

// The text of the tweet popup's box, kept for the whole run.
extern std::string lastTweetText;

// Where the column sits: y of each control, 0 for a control not shown.
struct TitleLayout {
  double logo, play, online, rate, more;
};
TitleLayout titleLayout(bool showRate, bool showMore);

// Cuts lastTweetText to the byte budget and returns the status to post.
std::string prepareTweetStatus();

}  // namespace pellimar
