#pragma once
// The runtime: window or offscreen surface, the game clock and the fixed-step frame
// loop. Each frame runs, in this order: input, network answers, scene changes and due
// timers, the headless browser aid, the browser sign-in's redirect listener, tweens,
// the physics step (display objects follow their bodies), queued collisions, frame
// listeners, drawing.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/app_identity.h"
#include "platform/device.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;
struct _SDL_Sensor;

namespace platform {

// Held behind pointers, so that this header needs none of their own.
class Audio;
class CredentialStore;
class DisplayObject;
class Group;
class HeadlessBrowser;
class Http;
class Images;
class Input;
class LoopbackRedirect;
class Physics;
class Renderer;
class SceneManager;
class Timers;
class Tweens;
struct ScriptEvent;
template <class Fn>
class ListenerList;

struct Options {
  AppIdentity app;  // what the program is; required
  bool headless = false;
  double runMs = -1;  // stop after this much game time; < 0: no limit
  std::string userDir, resourceDir, scriptFile;
  std::vector<std::string> deviceOverrides;
  double wallclockBase = -1;  // headless wall clock at start; < 0: a fixed date
  std::map<std::string, std::string> extra;  // the game's own options
  bool help = false;  // --help: the options after it are not read
};

// Parses the command line; extraNames are the game's own options, each taking a value.
bool parseOptions(int argc, char** argv, const std::vector<std::string>& extraNames, Options& out, std::string& error);
// The engine's options, a line each, for a program's --help.
std::string optionsUsage();

class Engine {
 public:
  explicit Engine(Options opts);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the window (or the offscreen surface) and the audio device.
  bool init(std::string& error);
  static Engine& get();
  static Engine* instance();

  const Options& options() const { return opts_; }
  const DeviceInfo& device() const { return device_; }
  DeviceInfo& device() { return device_; }
  Letterbox layout() const { return letterbox(device_.screenW, device_.screenH, opts_.app.designSize); }

  void setFps(int fps);
  int fps() const { return fps_; }
  double frameMs() const { return 1000.0 / fps_; }
  double now() const { return nowMs_; }
  double wallClock() const;
  long frameCount() const { return frame_; }

  Group& stage() { return *stage_; }
  Group& sceneLayer() { return *sceneLayer_; }
  Renderer& renderer() { return *renderer_; }
  Images& images() { return *images_; }
  Timers& timers() { return *timers_; }
  Tweens& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  Audio& audio() { return *audio_; }
  Input& input() { return *input_; }
  SceneManager& scenes() { return *scenes_; }
  // Polled once per frame; headless runs wait there for the answers in flight.
  Http& http() { return *http_; }
  std::mt19937& random() { return rng_; }
  // The end of a browser sign-in, polled every frame; its time-out runs on the game clock.
  LoopbackRedirect& loopbackRedirect() { return *redirect_; }
  // The development aid that plays an approving browser in headless runs (off by default).
  HeadlessBrowser& headlessBrowser() { return *headlessBrowser_; }
  // Where sign-in tokens live: a memory store until the game chooses one at start.
  // Polled once per frame, so its answers come on the game's thread.
  CredentialStore& credentials() { return *credentials_; }
  void setCredentialStore(std::unique_ptr<CredentialStore> store);

  int addFrameListener(std::function<void()> fn);
  void removeFrameListener(int id);
  size_t frameListenerCount() const;

  // Script events to play, in time order.
  void setScript(std::vector<ScriptEvent> events);
  // Runs one frame.
  void frame();
  // Runs frames until quit, the run-ms limit or the end of a headless script; returns the
  // exit status, which is not 0 when a script's screenshot could not be written.
  int run();
  void quit(int status = 0);
  bool quitting() const { return quit_; }

  void draw();
  // Draws the frame and writes it to path as captureToFile does; when it cannot, false,
  // with why (the system's or the encoder's reason) when asked.
  bool saveScreenshot(const std::string& path, std::string* why = nullptr);
  // Writes what obj draws (its content bounds) to a PNG or JPEG file, through a fresh
  // temporary renamed over path only when whole (a link at path is replaced).
  bool captureToFile(DisplayObject& obj, const std::string& path);

  // Time spent in each stage of the last frames, for benchmarks (ms, summed).
  struct Profile {
    double physics = 0, logic = 0, draw = 0;
  };
  Profile& profile() { return profile_; }

 private:
  void pollEvents();
  void runScript();
  // A script's "alert N" line; false (and the run ends with an error) when it cannot.
  bool pressAlertButton(const ScriptEvent& e);
  void runShots();
  Options opts_;
  DeviceInfo device_;
  int fps_ = 30;
  double nowMs_ = 0;
  long frame_ = 0;
  bool quit_ = false;
  int status_ = 0;
  bool shotFailed_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Images> images_;
  std::shared_ptr<Group> stage_, sceneLayer_;
  std::unique_ptr<Timers> timers_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<ListenerList<std::function<void()>>> frameListeners_;
  std::unique_ptr<LoopbackRedirect> redirect_;
  std::unique_ptr<HeadlessBrowser> headlessBrowser_;
  std::unique_ptr<CredentialStore> credentials_;
  std::vector<ScriptEvent> script_;
  size_t scriptPos_ = 0;
  std::mt19937 rng_{12345};
  bool mouseDown_ = false;
  _SDL_Sensor* accelerometer_ = nullptr;
  double tiltX_ = 0;
  Profile profile_;
};

}  // namespace platform
