/*
 * Holds the app-wide values and tables as globals that keep the initial values below until the
 * setters fill them. setFontConstants picks the font by SKIN and the platform flags, so both must
 * be set before it runs. The two lookup functions read their tables with at(), which throws
 * std::out_of_range while a table is still empty.
 */
#include "app/constants.h"

#include <algorithm>

#include "app/device_profile.h"
#include "app/settings.h"

namespace pellimar {

double APP_VERSION = 0;
std::string APP_NAME;
int THRESHOLD_FOR_ASKING_FOR_RATING = 10;
std::string SKIN;
std::string FONT;
double _font_offset = 0;
bool _USE_PARTICLES = true;
bool _USE_VARYING_VOLUMES = true;
bool _use_old_media_way = false;
int _BG_MUSIC_CHANNEL = 9;
std::vector<std::string> frame_colors;
std::map<std::string, RGB> text_colors;
std::vector<std::string> star_filenames;

void setAppConstants() {
  APP_VERSION = 135;
  APP_NAME = "Pellimar";
  THRESHOLD_FOR_ASKING_FOR_RATING = 10;
  SKIN = "ZORP";
  // A development aid: the setting "skin" shows one of the other editions' looks. The id
  // goes into image paths, so nothing but a known skin is taken.
  std::string chosen = setting("skin");
  if (chosen == "ZORP" || chosen == "BRIX" || chosen == "QUELL") SKIN = chosen;
  else if (!chosen.empty()) warnAboutSetting("skin is none of ZORP, BRIX and QUELL; the live skin ZORP it is");
}

void setFontConstants() {
  if (SKIN == "BRIX")
    FONT = "Bloodyslime";
  else if (platform_.android)
    FONT = "font_Brady_Bunch_Remastered";
  else
    FONT = "Brady Bunch Remastered";
  _font_offset = platform_.mac ? -3 : 0;
}

void setColourTables() {
  frame_colors = {"yellow", "green", "purple", "red", "blue", "teal", "white"};
  text_colors = {{"yellow", {255, 255, 64}}, {"green", {128, 255, 128}}, {"purple", {200, 142, 255}},
                 {"red", {255, 128, 128}},   {"blue", {128, 128, 255}},  {"teal", {128, 255, 255}},
                 {"white", {255, 255, 255}}, {"cyan", {160, 235, 225}},  {"orange", {255, 167, 0}}};
}

void setStarFilenames() {
  star_filenames = {"0stars_25_2x.png", "1stars_25_2x.png", "2stars_25_2x.png", "3stars_25_2x.png"};
}

const std::string& frameColorForStage(int stage) {
  // The % of a negative number is negative in C++, hence the second + 6 and %. Stages 1 and 7 both
  // give 0 (yellow), and stage 0 gives (-1 + 6) % 6 = 5 (teal).
  int k = ((stage - 1) % 6 + 6) % 6;
  return frame_colors.at(static_cast<size_t>(k));
}

const std::string& starFilename(int starIndex) {
  // Clamped to 1..4, then shifted to 0..3: 1 gives the 0stars picture, 4 the 3stars one, and 0 or
  // 9 the nearest of these.
  size_t i = static_cast<size_t>(std::max(1, std::min(starIndex, 4)) - 1);
  return star_filenames.at(i);
}

}  // namespace pellimar
