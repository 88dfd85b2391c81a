#include "startup.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/service_ids.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/startup_trace.h"
#include "app/utils.h"
#include "app/zorp_fonts.h"
#include "back_key.h"
#include "levels/stages.h"
#include "online/leaderboard_utils.h"
#include "online/microblog.h"
#include "online/remote_settings.h"
#include "platform/app_identity.h"
#include "platform/credential_store.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/headless_browser.h"
#include "platform/http.h"
#include "platform/scenes.h"
#include "play/jewel_outlines.h"
#include "play/level_play_globals.h"
#include "play/level_scene.h"
#include "play/recorder.h"
#include "screens/dummy_scene.h"
#include "screens/leaderboard_scene.h"
#include "screens/replay_player_scene.h"
#include "screens/stage_map.h"
#include "screens/title_screen.h"

namespace pellimar {

namespace {

// The extra_ca_file setting when it names a file that can be read; a missing one is
// said, and only the system's authorities are trusted.
std::string extraCaFile() {
  std::string path = setting("extra_ca_file");
  std::error_code ec;
  if (path.empty() || (std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), R_OK) == 0)) return path;
  warnAboutSetting("extra_ca_file '" + path +
                   "' is not a file that can be read; only the system's certificate authorities are trusted");
  return {};
}

// The headless browser aid, asked for with "true"; "false" or unset leave it off.
bool headlessBrowserWanted() {
  std::string v = setting("headless_browser");
  if (!v.empty() && v != "true" && v != "false") warnAboutSetting("headless_browser is neither true nor false; it stays off");
  return v == "true";
}

}  // namespace

void config(platform::Engine& engine) {
  loadSettings();
  setDeviceProfile(engine.device());
  engine.setFps(_FPS);
  // Headless runs keep their tokens in their own user folder, away from the desktop's.
  engine.setCredentialStore(platform::openCredentialStore(
      {.appName = platform::appIdentity().title, .documentsDir = platform::documentsDir(),
       .hermetic = engine.options().headless}));
  // A certificate authority trusted besides the system's, for a test server's https.
  engine.http().setExtraCaFile(extraCaFile());
  // A development aid for scripted runs: pages opened "in the browser" are followed and
  // approved at once (README, Test).
  engine.headlessBrowser().setEnabled(engine.options().headless && headlessBrowserWanted());
}

void registerScenes(platform::Engine& engine) {
  auto& s = engine.scenes();
  s.registerScene("game", [] {
    // The drag offset is fixed when the level-play module loads.
    yOffsetForDragging = _isTablet ? 25 : 60;
    return std::make_unique<GameScene>();
  });
  s.registerScene("title_screen", [] { return std::make_unique<TitleScreenScene>(); });
  s.registerScene("level_select", [] { return std::make_unique<StageMapScene>(); });
  s.registerScene("dummy_scene", [] { return std::make_unique<DummyScene>(); });
  s.registerScene("leaderboard", [] { return std::make_unique<LeaderboardScene>(); });
  s.registerScene("scene_replay", [] { return std::make_unique<ReplayPlayerScene>(); });
}

void main(platform::Engine& engine, const StartupServices& services, const std::string& firstScene) {
  startupTrace().clear();
  // The visible area's edges, then its size and centre.
  platform::Letterbox lb = engine.layout();
  setLayoutFromCorner(lb.left, lb.top);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  traceStartup("layout");
  // The scene manager and the pausable-transition layer are part of the engine; then
  // utils and, with it, the jewel outline table.
  utils::load();
  (void)shapeTable();
  // The clients of the outside services. The microblog module is not among them: the
  // title screen loads it (afresh in each run) at its first showing.
  Twitter::unload();
  leaderboard_utils::load();
  dialog_check::load();
  if (services.gameAnalytics) playtomic = services.gameAnalytics();
  // Analytics, which logs the start.
  analytics = services.analytics ? services.analytics() : makeConsoleAnalytics();
  chooseAnalyticsKey();
  analytics->init(analytics_key);
  analytics->logEvent("main");
  traceStartup("analytics start");
  // Game analytics and the advertising network.
  _playtomic_called_play = false;
  _playtomic_enabled = false;
  choosePlaytomicIds();
  setAdvertisingIds();
  revmob = services.ads ? services.ads() : makeConsoleAdClient();
  // The app's constants, then the stages: the app version must be set before stage 0
  // loads the recorder.
  setAppConstants();
  traceStartup("app constants");
  loadStages({recorder::load, recorder::createNewObject});
  // Fonts and colour tables.
  setFontConstants();
  registerZorpFonts();
  setColourTables();
  // Sounds, their channels' volumes, the star pictures and the music.
  loadSounds();
  setChannelVolumes();
  setStarFilenames();
  loadBackgroundMusic();
  traceStartup("sounds");
  // The saved game.
  savedData = SavedData::loadOrCreate(engine.wallClock());
  traceStartup("load data.txt");
  // A fresh play state, particles on, the sound channels from the start.
  resetPlayState();
  _USE_PARTICLES = true;
  resetSoundChannels();
  // The back key, then the server's dialog check.
  installBackKeyHandler();
  dialog_check::checkServerForDialog();
  // The music, when the player has it on.
  bgMusicChannel = 0;
  if (savedData.play_music) startBackgroundMusic();
  // Every scene, then the first one.
  registerScenes(engine);
  engine.scenes().gotoScene(firstScene, 250);
  traceStartup("enter " + firstScene);
}

}  // namespace pellimar
