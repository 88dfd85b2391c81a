/*
 * Runs the program: it reads the command line, builds a window or an offscreen renderer with the
 * subsystems around it, and then advances input, script, network, scenes, timers, tweens, physics
 * and drawing frame by frame. parseOptions() fills the Options, the constructor makes the parts
 * that need no renderer, and init() makes the rest and must succeed before run(). frame() moves
 * nowMs_ by a fixed step, and the updates get that clock instead of the machine's. Headless runs
 * go through the same frame() without a window, fed by the script.
 */
#include "platform/engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/alerts.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/credential_store.h"
#include "platform/display.h"
#include "platform/encoded_picture.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/headless_alert_view.h"
#include "platform/headless_browser.h"
#include "platform/http.h"
#include "platform/images.h"
#include "platform/input.h"
#include "platform/loopback_redirect.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/scenes.h"
#include "platform/script.h"
#include "platform/session_bus.h"
#include "platform/strict_numbers.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace platform {

namespace {
// Set at the start of init() and cleared at the end of that engine's destructor. Engine::get() may
// be called only in between; nowMs() and currentRenderer() also answer outside that span, with 0
// and null.
Engine* g_engine = nullptr;
constexpr double kHeadlessEpoch = 1767225600;  // 2026-01-01, so headless runs repeat exactly
constexpr double kLastWallclock = 253402300799;  // the last second of the year 9999
constexpr double kSessionBusWaitMs = 2000;  // a bus that has said nothing by then will not

// The editing keys a focused text box takes.
std::optional<EditKey> editKeyOf(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_BACKSPACE: return EditKey::Backspace;
    case SDLK_DELETE: return EditKey::Delete;
    case SDLK_LEFT: return EditKey::Left;
    case SDLK_RIGHT: return EditKey::Right;
    case SDLK_HOME: return EditKey::Home;
    case SDLK_END: return EditKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return EditKey::Return;
    case SDLK_v:
      // Without Ctrl or the GUI key this is a plain letter, which arrives as SDL_TEXTINPUT
      // instead.
      if (k.mod & (KMOD_CTRL | KMOD_GUI)) return EditKey::Paste;
      return std::nullopt;
    default: return std::nullopt;
  }
}
}  // namespace

double nowMs() { return g_engine ? g_engine->now() : 0; }
Renderer* currentRenderer() { return g_engine ? &g_engine->renderer() : nullptr; }

// Stops at the first bad argument with error set; what was read before it stays in o. --help ends
// the reading at once with true, so the arguments behind it are not checked. An option given twice
// keeps its last value, except --device, whose values add up.
bool parseOptions(int argc, char** argv, const std::vector<std::string>& extraNames, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument by moving i past it, whatever it looks like: "--script --headless"
    // reads "--headless" as the file name.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // An empty path would count as not given: the default would be taken instead.
    auto path = [&](std::string& out) {
      if (!value(out)) return false;
      if (!out.empty()) return true;
      error = "option " + a + " needs a value";
      return false;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--run-ms") {
      if (!value(v)) return false;
      // The range starts at 0 because a negative runMs means "no limit" in run().
      if (!readNumberIn(v, 0, kLongestRunMs, o.runMs)) {
        error = "--run-ms needs milliseconds from 0 to " + std::to_string(static_cast<long long>(kLongestRunMs)) +
                " (a day), got '" + v + "'";
        return false;
      }
    } else if (a == "--userdir") {
      if (!path(o.userDir)) return false;
    } else if (a == "--resources") {
      if (!path(o.resourceDir)) return false;
    } else if (a == "--script") {
      if (!path(o.scriptFile)) return false;
    } else if (a == "--device") {
      if (!value(v)) return false;
      // Tried on a throwaway DeviceInfo, since the real one is not detected until init(); a bad
      // text is thus reported before any window opens.
      DeviceInfo probe;
      std::string e = applyDeviceOverride(probe, v);
      if (!e.empty()) {
        error = "--device: " + e;
        return false;
      }
      o.deviceOverrides.push_back(v);
    } else if (a == "--wallclock") {
      if (!value(v)) return false;
      // A negative wallclockBase means "not given" to wallClock(), so the option itself must not
      // accept one.
      if (!readNumberIn(v, 0, kLastWallclock, o.wallclockBase)) {
        error = "--wallclock needs seconds since the epoch, from 0 to " +
                std::to_string(static_cast<long long>(kLastWallclock)) + " (the end of the year 9999), got '" + v + "'";
        return false;
      }
    } else {
      bool known = false;
      for (const auto& n : extraNames)
        if (a == "--" + n) {
          if (!value(v)) return false;
          o.extra[n] = v;
          known = true;
        }
      if (!known) {
        error = "unknown option '" + a + "' (see README for the command line)";
        return false;
      }
    }
  }
  return true;
}

std::string optionsUsage() {
  return "  --headless          no window and no audio device; the game runs on its own clock\n"
         "  --run-ms N          stop after N ms of game time\n"
         "  --script FILE       play scripted input\n"
         "  --userdir DIR       the documents folder for the saved game and the settings\n"
         "  --resources DIR     the folder of the generated images, sounds and fonts\n"
         "  --device KEY=VALUE  a device value (platform, model, arch, country, language,\n"
         "                      screen=WxH, scale, simulator=true|false); repeatable\n"
         "  --wallclock SECONDS headless only: the wall-clock time at start\n";
}

// headlessBrowser_ is built from *http_ and *redirect_, so both must be declared before it in the
// class: members are initialised in declaration order. credentials_ starts as a memory store, so
// there is one to poll before setCredentialStore() is called. The lambdas hold this, which ties
// them to the engine's lifetime.
Engine::Engine(Options opts)
    : opts_(std::move(opts)),
      timers_(std::make_unique<Timers>()),
      tweens_(std::make_unique<Tweens>()),
      input_(std::make_unique<Input>()),
      http_(std::make_unique<Http>()),
      frameListeners_(std::make_unique<ListenerList<std::function<void()>>>()),
      redirect_(std::make_unique<LoopbackRedirect>([this] { return nowMs_; })),
      headlessBrowser_(std::make_unique<HeadlessBrowser>(*http_, *redirect_)),
      credentials_(std::make_unique<MemoryCredentialStore>()) {
  // Headless runs repeat exactly: an answer lands on the frame after its request.
  http_->setWaitForAnswers(opts_.headless);
  // A window's native alert is modal; a headless one is made so: only "alert N" answers it.
  input_->setHeldWhile([this] { return opts_.headless && !pendingAlerts().empty(); });
}

Engine::~Engine() {
  http_.reset();  // drops every request without running its callback
  // The ordered teardown is for the engine that init() registered. The stage, scenes and images go
  // before renderer_, that before the SDL renderer, and that before the surface or window it draws
  // into. Each SDL handle is tested, as init() may have stopped half way. g_engine stays set until
  // the end, so nowMs() still answers while the parts are being destroyed.
  if (g_engine == this) {
    scenes_.reset();
    stage_.reset();
    sceneLayer_.reset();
    tweens_->clear();
    timers_->clear();
    physics_.reset();
    images_.reset();
    audio_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (window_) SDL_DestroyWindow(window_);
    g_engine = nullptr;
  }
}

Engine& Engine::get() { return *g_engine; }
Engine* Engine::instance() { return g_engine; }

// On failure it returns false with error filled and leaves what was already made to the
// destructor.
bool Engine::init(std::string& error) {
  g_engine = this;
  if (opts_.app.designSize.width <= 0 || opts_.app.designSize.height <= 0) {
    error = "the program gave no design size";
    return false;
  }
  setAppIdentity(opts_.app);
  if (!opts_.resourceDir.empty()) setResourceDir(opts_.resourceDir);
  // Without its fonts and pictures the program would run on with a black screen.
  error = resourceFolderProblem();
  if (!error.empty()) return false;
  if (!opts_.userDir.empty()) setDocumentsDir(opts_.userDir);
  device_ = detectDevice();
  // The returned error text is dropped here: overrides from the command line were already tried in
  // parseOptions().
  for (const auto& kv : opts_.deviceOverrides) applyDeviceOverride(device_, kv);

  // Pictures are drawn scaled and turned: filter them smoothly.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (opts_.headless) {
    // The software renderer draws straight into this surface, so the surface must outlive it. Its
    // size is the device's screen, so "--device screen=WxH" also sets the size of a headless
    // screenshot.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, device_.screenW, device_.screenH, 32, SDL_PIXELFORMAT_RGBA32);
    sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdlRenderer_) {
      error = std::string("cannot create the offscreen surface: ") + SDL_GetError();
      return false;
    }
    audio_ = makeNullAudio();
  } else {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
      error = "no display found; run with --headless to play without a window (see README)";
      return false;
    }
    // SDL's video start-up connects to the session bus and waits on it without a bound.
    turnOffSilentSessionBus(kSessionBusWaitMs);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR) != 0) {
      error = "no display available (" + std::string(SDL_GetError()) +
              "); run with --headless to play without a window (see README)";
      return false;
    }
    // Without a display SDL falls back to drivers that show nothing.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      SDL_Quit();
      error = "no display found; run with --headless to play without a window (see README)";
      return false;
    }
    // A portrait window of the device's shape that fits the desktop.
    int w = device_.screenW, h = device_.screenH;
    SDL_Rect usable;
    // Both sides shrink by one factor, so the shape is kept and 8 percent of the usable height
    // stays free. With 1040 usable pixels a 640x960 screen gives k = 956.8 / 960, and the window
    // becomes 637x956.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && h > usable.h * 0.92) {
      double k = usable.h * 0.92 / h;
      w = static_cast<int>(w * k);
      h = static_cast<int>(h * k);
    }
    window_ = SDL_CreateWindow(opts_.app.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error = "no display available (" + std::string(SDL_GetError()) +
              "); run with --headless to play without a window (see README)";
      return false;
    }
    // Without a GPU the window's pixels go to the screen through the window system itself:
    // through OpenGL they would be drawn once more by a software rasteriser, every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // This second choice asks for no vsync; the waits in run() pace the frames with either
    // renderer.
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
      error = std::string("cannot create a renderer: ") + SDL_GetError();
      return false;
    }
    audio_ = makeMixerAudio();
    // A real accelerometer, when the device has one; otherwise the arrow keys tilt.
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        accelerometer_ = SDL_SensorOpen(i);
        break;
      }
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  renderer_ = std::make_unique<Renderer>(sdlRenderer_, opts_.app.designSize,
                                         surface_ ? surface_->format->format : SDL_GetWindowPixelFormat(window_), surface_);
  // In a window the drawable size replaces the device's screen size, since the window may have
  // been shrunk above or lie on a high-density display.
  int pw = device_.screenW, ph = device_.screenH;
  if (window_) SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  renderer_->setViewport(pw, ph);
  // The scale comes from the device, not from the window: a 640x960 screen with a 320x480 design
  // gives 2 even when the window is smaller.
  images_ = std::make_unique<Images>(*renderer_, pixelScale(device_, opts_.app.designSize));
  stage_ = std::make_shared<Group>();
  stage_->name = "__stage__";
  sceneLayer_ = std::make_shared<Group>();
  // Scenes get a layer of their own at the bottom of the stage, so what is inserted into the stage
  // later lies above them.
  stage_->insert(sceneLayer_);
  physics_ = std::make_unique<Physics>();
  // setFps() may have been called before physics_ existed; the rate it kept is handed over here.
  physics_->setStepsPerSecond(fps_);
  scenes_ = std::make_unique<SceneManager>(*sceneLayer_);
  // SDL starts its text input with the video; it runs only while a text box has the focus.
  SDL_StopTextInput();
  return true;
}

void Engine::setCredentialStore(std::unique_ptr<CredentialStore> store) {
  // A null store is ignored, because frame() polls credentials_ without a test.
  if (store) credentials_ = std::move(store);
}

int Engine::addFrameListener(std::function<void()> fn) { return frameListeners_->add(std::move(fn)); }
void Engine::removeFrameListener(int id) { frameListeners_->remove(id); }
size_t Engine::frameListenerCount() const { return frameListeners_->size(); }

// The events must be in order of timeMs: runScript() stops at the first one not yet due, and run()
// takes the time of the last one as the script's end.
void Engine::setScript(std::vector<ScriptEvent> events) {
  script_ = std::move(events);
  scriptPos_ = 0;
}

void Engine::setFps(int fps) {
  // Zero or a negative rate falls back to 30, so the rate stays above zero.
  fps_ = fps > 0 ? fps : 30;
  if (physics_) physics_->setStepsPerSecond(fps_);
}

// Seconds since the epoch. A headless run adds game time to a fixed start: without --wallclock,
// 1500 ms into the game gives 1767225601.5 in each run.
double Engine::wallClock() const {
  if (opts_.headless) return (opts_.wallclockBase >= 0 ? opts_.wallclockBase : kHeadlessEpoch) + nowMs_ / 1000.0;
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sets flags and returns: the frame under way still runs to its end before run() leaves its loop.
// When called more than once, the last status counts.
void Engine::quit(int status) {
  quit_ = true;
  status_ = status;
}

void Engine::pollEvents() {
  if (!window_) return;
  SDL_Event ev;
  int pw = 0, ph = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  // Compared each frame, so a resized window has its new transform before this frame's events are
  // mapped with it.
  if (pw != renderer_->pixelWidth() || ph != renderer_->pixelHeight()) renderer_->setViewport(pw, ph);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Mouse positions come in window points while the renderer's transform works in drawable pixels.
  // With 1280 pixels across a 640-point window hi is 2, so a click at 100 is taken to pixel 200
  // and then through the inverse to content units.
  double hi = ww > 0 ? static_cast<double>(pw) / ww : 1;  // drawable pixels per window point
  auto toContent = [&](double px, double py, double& cx, double& cy) {
    Affine inv = renderer_->contentToPixels().inverse();
    Vec2 p = inv.apply(px * hi, py * hi);
    cx = p.x;
    cy = p.y;
  };
  while (SDL_PollEvent(&ev)) {
    double cx, cy;
    switch (ev.type) {
      case SDL_QUIT: quit(0); break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL can also report a finger as a mouse, marked SDL_TOUCH_MOUSEID. Those events are
        // skipped, or one tap would arrive both here and as a finger event.
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID) {
          toContent(ev.button.x, ev.button.y, cx, cy);
          mouseDown_ = true;
          input_->dispatchTouch(*stage_, "began", cx, cy, 0);
        }
        break;
      case SDL_MOUSEMOTION:
        // Motion counts as a touch only between a press and its release, so hovering sends
        // nothing.
        if (mouseDown_ && ev.motion.which != SDL_TOUCH_MOUSEID) {
          toContent(ev.motion.x, ev.motion.y, cx, cy);
          input_->dispatchTouch(*stage_, "moved", cx, cy, 0);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && mouseDown_ && ev.button.which != SDL_TOUCH_MOUSEID) {
          toContent(ev.button.x, ev.button.y, cx, cy);
          mouseDown_ = false;
          input_->dispatchTouch(*stage_, "ended", cx, cy, 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions run from 0 to 1 across the window, so they are scaled to window points
        // first.
        toContent(ev.tfinger.x * ww, ev.tfinger.y * wh, cx, cy);
        const char* phase = ev.type == SDL_FINGERDOWN ? "began" : ev.type == SDL_FINGERUP ? "ended" : "moved";
        // The mouse is touch 0, so fingers start at 1: fingerId 0 gives 1 and 999 gives 1000. The
        // remainder keeps a large id within int, and ids 1000 apart share a number.
        input_->dispatchTouch(*stage_, phase, cx, cy, 1 + static_cast<int>(ev.tfinger.fingerId % 1000));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
          // A held key repeats its down event; dropping the repeats gives one "down" for each
          // press.
          if (!ev.key.repeat) input_->dispatchKey("back", ev.type == SDL_KEYDOWN ? "down" : "up");
        } else if (ev.type == SDL_KEYDOWN) {
          if (auto k = editKeyOf(ev.key.keysym)) input_->dispatchEditKey(*k);
        }
        break;
      case SDL_TEXTINPUT: input_->dispatchTextInput(ev.text.text); break;
      case SDL_TEXTEDITING: input_->dispatchTextEditing(ev.edit.text, ev.edit.start); break;
      case SDL_SENSORUPDATE:
        if (accelerometer_ && ev.sensor.which == SDL_SensorGetInstanceID(accelerometer_)) {
          // m/s^2 to g, as the game reads gravity.
          const float* d = ev.sensor.data;
          // The y axis is negated: an upright device at rest reads about +9.8 in SDL, which
          // arrives here as -1, the same upright value the arrow-key tilt below sends.
          input_->dispatchAccelerometer(d[0] / SDL_STANDARD_GRAVITY, -d[1] / SDL_STANDARD_GRAVITY,
                                       d[2] / SDL_STANDARD_GRAVITY);
        }
        break;
      default: break;
    }
  }
  if (accelerometer_) return;
  // Without a tilt sensor the arrow keys tilt the device, unless they move a caret.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  double target = input_->keyboardFocus()     ? 0.0
                  : keys[SDL_SCANCODE_LEFT]  ? -0.6
                  : keys[SDL_SCANCODE_RIGHT] ? 0.6
                                             : 0.0;
  if (target != tiltX_) {
    // The tilt moves 0.05 a frame and lands exactly on the target once it is closer than that, so
    // it cannot swing around it. From 0 to 0.6 takes about twelve frames; at the target nothing
    // more is sent.
    double stepK = 0.05;
    tiltX_ = std::abs(target - tiltX_) < stepK ? target : tiltX_ + (target > tiltX_ ? stepK : -stepK);
    input_->dispatchAccelerometer(tiltX_, -1, 0);
  }
}

// Plays the lines that are due, several in one frame when their times allow. A shot holds back the
// lines behind it, even those of the same time, until runShots() has taken the picture and calls
// this again.
void Engine::runScript() {
  while (scriptPos_ < script_.size() && script_[scriptPos_].timeMs <= nowMs_) {
    const ScriptEvent& e = script_[scriptPos_];
    if (e.kind == "shot") break;  // taken after this frame is drawn
    // Counted as played before it is acted on, so a line that fails is not tried again on the next
    // frame.
    ++scriptPos_;
    if (e.kind == "touch")
      input_->dispatchTouch(*stage_, e.arg, e.x, e.y, 0);
    else if (e.kind == "key") {
      input_->dispatchKey("back", "down");
      input_->dispatchKey("back", "up");
    } else if (e.kind == "tilt")
      input_->dispatchAccelerometer(e.x, e.y, e.z);
    else if (e.kind == "text" && !input_->dispatchTextInput(e.arg))
      std::fprintf(stderr, "script line %d: %s\n", e.line,
                   input_->held() ? "an alert is waiting; the text is not typed" : "no text box has the focus");
    else if (e.kind == "alert") {
      // A failed press has already called quit(1). Going on could reach a "quit" line, whose
      // quit(0) would replace that status.
      if (!pressAlertButton(e)) return;
    } else if (e.kind == "quit")
      quit(0);
  }
}

// Answers the oldest waiting alert, the one at index 0. When there is none, or it has too few
// buttons, the script no longer fits the game, so the run ends with status 1 and the script line
// is named.
bool Engine::pressAlertButton(const ScriptEvent& e) {
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "script line %d: alert %d at %g ms: %s\n", e.line, e.button, e.timeMs, why.c_str());
    quit(1);
    return false;
  };
  auto& alerts = pendingAlerts();
  if (alerts.empty()) return fail("no alert is waiting");
  // The highest number allowed is the button count itself: with two buttons, 2 passes and 3 fails.
  if (e.button > static_cast<int>(alerts.front().buttons.size()))
    return fail("the oldest alert has " + std::to_string(alerts.front().buttons.size()) + " button(s)");
  answerAlert(0, e.button);
  return true;
}

void Engine::runShots() {
  // The runScript() call at the end of the loop may stop at another shot that is due, so the
  // condition is tested again and one frame can take several pictures.
  while (scriptPos_ < script_.size() && script_[scriptPos_].timeMs <= nowMs_ && script_[scriptPos_].kind == "shot") {
    const ScriptEvent& e = script_[scriptPos_++];
    std::string why;
    if (!saveScreenshot(e.arg, &why)) {
      // The picture is what the run was for: the run fails, but plays on to its end.
      std::fprintf(stderr, "cannot write screenshot %s (%s)\n", e.arg.c_str(), why.c_str());
      shotFailed_ = true;
    }
    runScript();  // input lines after the shot at the same time
  }
}

void Engine::frame() {
  using clk = std::chrono::steady_clock;
  ++frame_;
  // Multiplied from the frame count instead of summed up, so rounding errors do not pile up over a
  // long run. The first frame is at one step, not at 0.
  nowMs_ = frame_ * frameMs();
  auto t0 = clk::now();
  // Input and script lines come before the updates, so a timer or tween they start is already
  // there when timers_ and tweens_ are updated in this frame.
  pollEvents();
  runScript();
  http_->poll();
  credentials_->poll();
  scenes_->update(nowMs_);
  // Taken after the scenes were updated, so the block matches the transition state of this frame;
  // the events read at the start of the next frame meet it.
  input_->setBlocked(scenes_->transitioning());
  timers_->update(nowMs_);
  headlessBrowser_->poll();
  redirect_->poll();
  tweens_->update(nowMs_);
  auto t1 = clk::now();
  physics_->step();
  auto t2 = clk::now();
  // Collision handlers run once the step is over: Box2D locks its world during a step, and bodies
  // cannot be made or destroyed then.
  physics_->dispatchCollisions();
  // Goes over a snapshot, so a listener may add or remove listeners while the loop runs. The has()
  // test skips one that an earlier listener has just removed; one just added waits for the next
  // frame.
  for (auto& [id, fn] : frameListeners_->snapshot())
    if (frameListeners_->has(id)) fn();
  auto t3 = clk::now();
  bool shotDue = scriptPos_ < script_.size() && script_[scriptPos_].kind == "shot" && script_[scriptPos_].timeMs <= nowMs_;
  // A headless frame is not drawn here; saveScreenshot() draws for itself when a shot is due.
  if (window_) {
    draw();
    SDL_RenderPresent(sdlRenderer_);
  }
  if (shotDue) runShots();
  auto t4 = clk::now();
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  // The time from t2 to t3, spent in collision handlers and frame listeners, counts as logic and
  // not as physics.
  profile_.logic += ms(t0, t1) + ms(t2, t3);
  profile_.physics += ms(t1, t2);
  profile_.draw += ms(t3, t4);
}

int Engine::run() {
  using clk = std::chrono::steady_clock;
  auto next = clk::now();
  double lastScript = script_.empty() ? 0 : script_.back().timeMs;
  bool scriptQuits = false;
  for (auto& e : script_) scriptQuits |= e.kind == "quit";
  while (!quit_) {
    frame();
    // Tested after the frame, so "--run-ms 0" still plays one frame.
    if (opts_.runMs >= 0 && nowMs_ >= opts_.runMs) break;
    // A headless run without an end of its own stops a second after its last script line.
    if (opts_.headless && opts_.runMs < 0 && !scriptQuits && nowMs_ >= lastScript + 1000) break;
    if (window_) {
      // Moved on from the last deadline, not from the present time, so a frame that ran a little
      // long is made up for by a shorter wait.
      next += std::chrono::microseconds(static_cast<long>(frameMs() * 1000));
      auto now = clk::now();
      if (next > now)
        SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
      else if (now - next > std::chrono::milliseconds(250))
        next = now;  // fell far behind (a debugger, a slow machine): don't race to catch up
    }
  }
  // A status set through quit() comes first; a failed screenshot turns a run that would have ended
  // with 0 into 1.
  return status_ != 0 ? status_ : shotFailed_ ? 1 : 0;
}

// Paints the picture without presenting it, so saveScreenshot() can read the pixels back. The
// alert is painted last and so lies above the stage.
void Engine::draw() {
  renderer_->clear();
  stage_->draw(*renderer_, renderer_->contentToPixels(), 1.0);
  // No native alert lies over a headless screen: draw the one waiting for an answer.
  if (opts_.headless && !pendingAlerts().empty()) drawHeadlessAlert(*renderer_, pendingAlerts().front());
}

namespace {
// Why the picture could not be written, or "" once it is. A link or a file planted at
// path is replaced, never written through.
std::string saveSurface(SDL_Surface* s, const std::string& path) {
  auto sdlReason = [](const char* otherwise) {
    const char* e = SDL_GetError();
    return std::string(e && *e ? e : otherwise);
  };
  if (!s) return sdlReason("the pixels could not be read");
  // Cleared so that a message left by an earlier SDL call is not given as the reason for this
  // failure; errno is set to 0 below for the same purpose.
  SDL_ClearError();
  auto bytes = encodeForFile(s, path);
  if (!bytes) return sdlReason("the picture could not be encoded");
  errno = 0;
  if (!writeFileAtomic(path, *bytes, 0644)) return errno ? std::strerror(errno) : "the file could not be written";
  return {};
}
}  // namespace

bool Engine::saveScreenshot(const std::string& path, std::string* why) {
  // Painted anew, because the contents of SDL's back buffer cannot be relied on after a present,
  // and a headless frame has not been painted at all.
  draw();
  SDL_ClearError();
  SDL_Surface* s = renderer_->readPixels();
  std::string problem = saveSurface(s, path);
  if (s) SDL_FreeSurface(s);
  if (why) *why = problem;
  return problem.empty();
}

// Draws obj alone on a cleared screen, in the place it has there, reads everything back and cuts
// out its upright box. Parts beyond the screen's edge are cut off. What was on the render target
// is lost, until the next draw() paints it again.
bool Engine::captureToFile(DisplayObject& obj, const std::string& path) {
  renderer_->clear();
  Affine parent = renderer_->contentToPixels();
  // The transform passed down ends at the parent, just as stage_ gets the bare content transform
  // in draw(). Alpha starts at 1, so fading set on the groups around obj does not show in the
  // picture.
  if (obj.parent()) parent = parent * obj.parent()->contentTransform();
  obj.draw(*renderer_, parent, 1.0);
  SDL_Surface* full = renderer_->readPixels();
  if (!full) return false;
  Bounds b = obj.contentBounds();
  Affine m = renderer_->contentToPixels();
  Vec2 p0 = m.apply(b.xMin, b.yMin), p1 = m.apply(b.xMax, b.yMax);
  // Rounded outward to whole pixels and kept within the surface. A box from 10.4 to 20.2 starts at
  // 10 and ends at the whole part of 21.199, so r.w is 21 - 10 = 11.
  SDL_Rect r{std::max(0, static_cast<int>(p0.x)), std::max(0, static_cast<int>(p0.y)), 0, 0};
  r.w = std::min(full->w, static_cast<int>(p1.x + 0.999)) - r.x;
  r.h = std::min(full->h, static_cast<int>(p1.y + 0.999)) - r.y;
  bool ok = false;
  // An object wholly off the screen leaves a side of zero or less; then no file is written and the
  // result is false.
  if (r.w > 0 && r.h > 0) {
    SDL_Surface* crop = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
    // With blending off the pixels are copied with their alpha as read, instead of being mixed
    // into the empty crop.
    SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(full, &r, crop, nullptr);
    ok = saveSurface(crop, path).empty();
    SDL_FreeSurface(crop);
  }
  SDL_FreeSurface(full);
  return ok;
}

}  // namespace platform
