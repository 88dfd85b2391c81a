#pragma once
// Pieces the title screen and the stage map share: pressable pictures, the music
// switch and the growing popups with the social-network login.
#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/input.h"

namespace pellimar::screens {

struct PressOptions {
  std::function<bool()> blocked;  // true: the picture ignores touches and lets them pass
  bool clickOnPress = false;       // popup buttons click on touch-down, main buttons on release
};

// Green and focused while held; onRelease runs on a release (not on a cancel).
void makePressable(const std::shared_ptr<platform::Image>& img, std::function<void(platform::TouchEvent&)> onRelease,
                   PressOptions opts = {});

// The music switch at the top-right corner; logToBoth: its events also go to the analytics service.
void drawMusicButton(platform::Group& parent, bool logToBoth);
bool toggleMusic(platform::TouchEvent& e);
std::shared_ptr<platform::Image> musicButton();

// Puts a popup at the touch point at scale 0.01 and grows it to the screen centre.
void growPopup(const std::shared_ptr<platform::Group>& popup, double fromX, double fromY);
// Shrinks it back to where it grew from and removes it at the end.
void shrinkPopup(const std::shared_ptr<platform::Group>& popup, double toX, double toY);

// The popup panel with its close button at the top-right corner.
struct Panel {
  std::shared_ptr<platform::Group> group;
  std::shared_ptr<platform::Image> base, close;
};
Panel newPanel(double w, double h);

// The login popup of both screens: heading, wrapped body and the pulsing login button.
// flag is the screen's popup flag; onLogin runs after the popup is gone.
std::shared_ptr<platform::Group> newLoginPopup(platform::Group& parent, const std::string& heading,
                                               const std::string& body, double touchX, double touchY, bool& flag,
                                               std::function<void()> onLogin);

}  // namespace pellimar::screens
