#include "app/game_identity.h"

#include <string>

#include "app/layout.h"

namespace pellimar {

platform::AppIdentity gameIdentity() {
  platform::AppIdentity id;
  id.title = "Pellimar";
  id.envPrefix = "PELLIMAR_";
  id.designSize = {kDesignWidth, kDesignHeight};
  id.builtResources = PELLIMAR_BUILT_RESOURCES;
  // The installed fonts the game's faces are generated from.
  id.fallbackFonts = {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  // The bitmap fonts and the title screen's pictures: what the first frame draws.
  for (const char* font : {"zorp_font_large", "zorp_font_medium", "zorp_font_small"}) {
    id.requiredResources.push_back(std::string("fonts/") + font + ".json");
    id.requiredResources.push_back(std::string("images/ZORP/") + font + ".png");
  }
  id.requiredResources.push_back("images/default/title_screen/title_screen_bg_320x480_2x.png");
  id.requiredResources.push_back("images/default/title_screen/pellimar_logo_263x168_2x.png");
  return id;
}

}  // namespace pellimar
