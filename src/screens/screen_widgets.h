#pragma once
// Pieces the title screen, the stage map and the leaderboard share: the music switch,
// the sunrise backdrop, the popup panel and the social-network login popup.
#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/input.h"

namespace pellimar::screens {

// The music switch at the top-right corner of parent: it flips the music on touch-down,
// also while a popup is open, and redraws itself. logToBoth: its events also go to the
// analytics service.
std::shared_ptr<platform::Image> drawMusicButton(platform::Group& parent, bool logToBoth);

// The title screen's backdrop, which the leaderboard shares: the sky over the visible
// area, the sunrise rays turning slowly about the centre, the ground along the bottom.
void buildSunriseBackdrop(platform::Group& g);

// The popup panel with its close button at the top-right corner.
struct Panel {
  std::shared_ptr<platform::Group> group;
  std::shared_ptr<platform::Image> base, close;
};
Panel newPanel(double w, double h);

// The login popup of both screens: heading, wrapped body and the pulsing login button.
// setShowing sets the screen's popup flag; onLogin runs after the popup is gone.
std::shared_ptr<platform::Group> newLoginPopup(platform::Group& parent, const std::string& heading,
                                               const std::string& body, double touchX, double touchY,
                                               std::function<void(bool)> setShowing,
                                               std::function<void()> onLogin);

}  // namespace pellimar::screens
