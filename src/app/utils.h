#pragma once
// Shared helpers every scene builds on: skin-aware images, the on-screen message,
// endless pulses, small value operations, and the server parameters, links, rating
// prompt and advertisement chance.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pausable_transitions.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"

namespace pellimar::utils {

// Loading the module: the registries, the tablet flags and the jewel shape table.
void load();

// "images/<SKIN>/<file>", falling back to "images/default/<file>"; nothing when neither
// exists or the name could leave the image folders.
std::shared_ptr<platform::Image> newImageRect(platform::Group& parent, const std::string& file, double w, double h);
std::shared_ptr<platform::Image> newImageRectNoGroup(const std::string& file, double w, double h);
// A safe name: relative, no "..", no backslash, no NUL.
bool isSafeImageName(const std::string& file);
// The resource path the skin-aware lookup finds, or empty.
std::string resolveImage(const std::string& file);

// A bitmap text in a colour of text_colors, scaled and centred on (x, y) in parent.
std::shared_ptr<platform::BitmapText> newText(platform::Group& parent, const char* charset, const std::string& text,
                                              const std::string& colour, double scale, double x, double y,
                                              const platform::BitmapTextOptions& opts = {});

void simple_message_show(const std::string& text, std::optional<double> durationMs = {},
                         const std::string& color = "yellow");
void simple_message_delete();
bool messageShowing();

struct pulse_options {
  double pulseTimeBigger = 300, scaleBigger = 1.2, delayBigger = 0;
  std::optional<double> alphaBigger;
  double pulseTimeSmaller = 500, scaleSmaller = 0.95, delaySmaller = 0;
  std::optional<double> alphaSmaller;
  double origX = 0, origY = 0, origRotation = 0;
  double pulseTime1 = 250, pulseTime2 = 250;
  double xDiff1 = 0, yDiff1 = 0, rotDiff1 = 0, xDiff2 = 0, yDiff2 = 0, rotDiff2 = 0;
  double delay1 = 0, delay2 = 0;
  TransitionHandle pulse;      // the running grow or shrink
  TransitionHandle pulseMove;  // the running move
};

// The options of an object (made on first use); read afresh at every half.
pulse_options& pulseOptions(const platform::ObjectPtr& obj);
void pulseToBigger(const platform::ObjectPtr& obj);
void pulseToSmaller(const platform::ObjectPtr& obj);
void pulseMove1(const platform::ObjectPtr& obj);
void pulseMove2(const platform::ObjectPtr& obj);
// Stops an object's pulse (what callers do before acting on a tapped button).
void cancelPulse(const platform::ObjectPtr& obj);

double round(double x, std::optional<int> places = {});
std::vector<std::string> split(const std::string& text, const std::string& sep);
bool containsNonAscii(const std::string& text);
// A developer's on-screen log line (only debug switches call it); a touch removes the line.
void logdisplay(const std::string& text, const std::string& color = "red", std::optional<int> restart = {});

// Server parameters, links, rating prompt and advertisement chance.
std::optional<std::string> url_encode(const std::optional<std::string>& text);
std::string getParametersForServer();
std::string getServerURL();
void rateApp();
void moreApps();
void checkforRatingPopup();
void onShowRatingClick(int index);
void revmob_show_chance(std::optional<double> percentage);

}  // namespace pellimar::utils
