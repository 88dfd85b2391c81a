#pragma once
// App-wide constants and colour tables, set once at start-up.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace pellimar {

extern double APP_VERSION;
extern std::string APP_NAME;
extern int THRESHOLD_FOR_ASKING_FOR_RATING;
extern std::string SKIN;
extern std::string FONT;
extern double _font_offset;
extern bool _USE_PARTICLES;
extern bool _USE_VARYING_VOLUMES;
extern bool _use_old_media_way;
extern int _BG_MUSIC_CHANNEL;

struct RGB {
  int r, g, b;
};

// Seven colour names; stage s takes entry ((s - 1) mod 6) + 1, the mod never negative.
extern std::vector<std::string> frame_colors;
extern std::map<std::string, RGB> text_colors;
// Index = stars + 1 (1-based, as kept in best_stars).
extern std::vector<std::string> star_filenames;

const std::string& frameColorForStage(int stage);
const std::string& starFilename(int starIndex);

// Start-up calls these in this order: the app's constants before the stages load, the
// font names and the colour tables after them, the star pictures with the sounds.
void setAppConstants();
void setFontConstants();
void setColourTables();
void setStarFilenames();

}  // namespace pellimar
