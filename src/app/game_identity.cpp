#include "app/game_identity.h"

#include "app/layout.h"
#include "app/resource_manifest.h"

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
  // What the asset generator wrote, every file of it, is checked before the first frame.
  id.resourceManifest = kResourceManifest;
  return id;
}

}  // namespace pellimar
