// The built-in level catalogue: every level's shape checked against the design, at a
// 2:3 screen and at a tall phone, plus the rules every level's data has to keep.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/layout.h"
#include "levels/stage_definition.h"
#include "levels/stages.h"

namespace pellimar {
namespace {

// One instantiation of the suite: left and top go into setLayoutFromCorner before the stages are
// built, and bottom is what the layout must then report. The last two are linked, since raising
// the top by 44 lowers the bottom by 44 (480 becomes 524).
struct ScreenShape {
  const char* name;
  double left, top;     // visible area's top-left corner
  double bottom;        // expected screenBottom
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenShape. Without it a failing case would print the struct's raw bytes instead of its name.
void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.name; }

// Each entry runs every TEST_P once. The position test has just two y columns and picks one by
// asking whether bottom is 480, so a third shape here would be held to the tall column.
const ScreenShape kShapes[] = {
    {"TwoByThree", 0, 0, 480},
    {"TallPhone", 0, -44, 524},
};

// The order is the stage numbering: stage(3) is whatever sits at index 3. The builders place
// pieces by the current layout, so call this only after the layout has been set.
std::vector<stage_definition> buildAll() {
  return {stage00(), stage01(), stage02(), stage03(), stage04(), stage05(), stage06()};
}

// Must rise from pass to three, or at least not fall; the data rules test holds the stages' own
// thresholds to that order.
struct Thresholds {
  double pass, two, three;
};

// What one level must look like. An empty optional is itself an expectation: the stage's table
// must hold no entry for that level, which is different from an entry of zero.
struct LevelRow {
  int stage, level;
  const char* title;
  // Lines that follow the title, so a level whose text has three lines has 2 here.
  int subtitleLines;
  // platforms counts every static piece, the moving ones included. Level 4-7, for example, has 10
  // pieces of which 6 move, leaving 4 fixed.
  int icons, platforms, moving;
  // Expected unchanged at both screen shapes, unlike the y positions of the pieces, which shift
  // with the bottom edge.
  std::optional<double> dropLine;
  bool tilt;
  std::optional<Thresholds> survivor;
  bool noWarping;
  // Only says whether a hint exists; its wording is not checked beyond being non-empty.
  bool hint;
  std::optional<double> mapX, mapY;
  std::optional<int> direction;  // 0 LR, 1 RL
};

constexpr int LR = 0, RL = 1;
// Short enough to keep the table columns aligned, and it converts to each optional type used in
// the rows.
const std::nullopt_t none = std::nullopt;

// clang-format off
const LevelRow kCatalogue[] = {
  // stage, level, title, sub, icons, plat, moving, drop, tilt, survivor, noWarp, hint, map x, map y, dir
  {0, 1, "Test level",            3,  6,  4, 1, 320, false, Thresholds{10, 80, 160}, false, false, none, none, none},

  {1, 1, "Simple Start",          2,  4,  1, 0, none, false, none, false, false, -110, -145, LR},
  {1, 2, "Easy as pie, right?",   0,  7,  1, 0, none, false, none, false, false,   30, -115, LR},
  {1, 3, "A Tad Harder",          0,  7,  1, 0, none, false, none, false, false,  110,  -60, RL},
  {1, 4, "Red Wagon",             1, 15,  1, 0, none, false, none, false, false,   60,    0, RL},
  {1, 5, "Egyptian Precision",    0, 17,  1, 0, none, false, none, false, false,  -25,   20, RL},
  {1, 6, "Guard Towers",          0, 16,  4, 0, none, false, none, false, true,  -100,   70, LR},
  {1, 7, "Slip, Slide & Away",    0,  9,  2, 0, none, false, none, false, true,    75,   70, RL},
  {1, 8, "Easy Ramps",            2,  4,  6, 0, none, false, none, false, true,     0,  150, LR},
  {1, 9, "Twin Towers",           1, 18,  2, 0, none, false, none, true,  true,   110,  175, LR},

  {2, 1, "Double Dribble",        0, 12,  2, 0, none, false, none, false, true,  -110,  155, LR},
  {2, 2, "Diamonds are Forever",  0, 12,  1, 0, none, false, none, false, true,     0,  175, LR},
  {2, 3, "Top Heavy",             1,  8,  2, 0, none, false, none, false, false,   70,  130, RL},
  {2, 4, "It's All in the Hips",  0, 10,  3, 0, none, false, none, false, true,    10,   60, LR},
  {2, 5, "Fill the Lockbox",      0, 13,  1, 0, none, false, none, false, true,   105,    0, RL},
  {2, 6, "Two Rings and a Kiss",  1, 14,  5, 0, none, false, none, false, true,    90,  -60, RL},
  {2, 7, "Solid Spine",           0, 10,  3, 0, none, false, none, false, false,  -60,  -40, RL},
  {2, 8, "Living in High Rises",  0, 25,  1, 0, none, false, none, false, true,   -85, -120, LR},
  {2, 9, "Catch the Diamonds",    1,  7,  1, 0, none, false, none, true,  true,    70, -140, LR},

  {3, 1, "Rolly Polly",           0, 21,  1, 0, none, false, none, false, true,   -80, -105, LR},
  {3, 2, "Sandwhich Maker",       0,  8,  3, 0, none, false, none, false, true,   -80,   10, RL},
  {3, 3, "Stack 'em in Pairs",    1,  8,  5, 0, none, false, none, false, true,  -100,  100, LR},
  {3, 4, "Timber!",               1,  3,  1, 0, none, false, none, false, true,   -90,  180, LR},
  {3, 5, "Stay Warm",             1, 21,  2, 0, none, false, none, false, true,    30,  190, LR},
  {3, 6, "Road Block",            0, 13,  3, 0, none, false, none, false, true,   100,   80, RL},
  {3, 7, "Demolition Day",        1, 12,  5, 0, none, false, none, false, true,    10,  -30, LR},
  {3, 8, "Double the Juggle",     0,  8,  2, 0, none, false, none, true,  true,    30, -150, LR},
  {3, 9, "Gotta be Fast",         1, 11,  2, 0, none, false, none, false, true,   110, -115, LR},

  {4, 1, "Afraid of Heights?",    2,  4,  1,  0, 285, false, none, false, false, -100, -170, LR},
  {4, 2, "Moving Obstacle",       1,  4,  2,  1, 300, false, none, false, false,   40, -140, LR},
  {4, 3, "Twin Towers Redux",     1, 17,  2,  0, 275, false, none, false, true,    90,  -80, RL},
  {4, 4, "Paper Toss",            1,  7,  5,  5, 300, false, none, false, false,  -50,  -10, LR},
  {4, 5, "Good Timing",           0,  6,  9,  9, 300, false, none, false, false,   20,   30, RL},
  {4, 6, "Big Block of Gold",     0, 14,  3,  3, 250, false, none, false, false,  -40,   90, LR},
  {4, 7, "Diamond Factory",       0,  5, 10,  6, 300, false, none, false, true,   -25,  145, LR},
  {4, 8, "Egyptian Redux",        0, 17,  5,  5, 250, false, none, false, true,    80,  160, LR},
  {4, 9, "Three Balls",           1,  3, 15, 15, 300, false, none, false, true,   120,   70, LR},

  {5, 1, "On Tilt",               2, 11,  1, 0, none, true, none, false, false, -120,   80, LR},
  {5, 2, "Wobbly Temple",         0, 13,  3, 0, none, true, none, false, true,   -30,  180, LR},
  {5, 3, "Lay the Foundation",    1,  9,  3, 0, none, true, none, false, true,    10,  120, LR},
  {5, 4, "Dangerous Spikes",      0,  5,  1, 0, none, true, none, false, true,    20,   10, RL},
  {5, 5, "Rolly Polly Redux",     0, 11,  1, 0, none, true, none, false, true,  -100,  -30, LR},
  {5, 6, "Football Follies",      0,  5,  1, 0, none, true, none, false, true,   -80, -110, LR},
  {5, 7, "The Secret to Life",    1, 14,  1, 0, none, true, none, false, true,    30, -130, LR},
  {5, 8, "Seesaw",                0, 11,  1, 0, none, true, none, false, true,   120,  -10, RL},
  {5, 9, "Mr. Snowman",           2,  2,  1, 0, none, true, none, false, true,   110,  100, LR},

  {6, 1, "Survivor",              2, 33,  1, 0, none, false, Thresholds{8, 15, 20},  true,  false, -120, 130, LR},
  {6, 2, "Too Many Jewels",       2, 70,  4, 0, none, false, Thresholds{20, 30, 40}, false, false,   60, -60, RL},
};
// clang-format on

const char* const kStageTitles[] = {"Online Challenge",    "Easy Stacks",     "Medium Stacks", "Harder Stacks",
                                    "Moving Stacks",       "Tilt-Enabled Stacks", "Survivor Stacks"};
// Indexed by stage number, as kStageTitles is. Leaving out stage 0 the counts add up to 5 * 9 + 2
// = 47, the number of rows the catalogue is checked for.
const int kLevelCounts[] = {1, 9, 9, 9, 9, 9, 2};

// A piece's position in content coordinates, at each screen shape.
struct SpotRow {
  // Printed as the trace of a failing row, so it should identify the piece without a look at the
  // indices.
  const char* what;
  // Zero-based, while level counts from 1. Reordering a level's platforms in its builder makes the
  // rows here point at other pieces, even if the level plays the same.
  int stage, level, piece;  // piece: index in the level's platform list
  // In every row yTall is yTwoByThree + 44, because the pieces hang on the bottom edge: the high
  // ramp of 1-8 is 250 above it at both shapes (480 - 230 and 524 - 274). x has one column since
  // it does not change.
  double x, yTwoByThree, yTall;
};

// A sample, not the full set. It includes pieces that start outside the visible area on purpose,
// such as the plank at x -60 and the piston 20 below the bottom edge.
const SpotRow kSpots[] = {
    {"1-1 platform on the bottom edge", 1, 1, 0, 160, 480, 524},
    {"1-6 outer left tower", 1, 6, 0, 20, 480, 524},
    {"1-8 high ramp", 1, 8, 5, 80, 230, 274},
    {"2-1 right chute", 2, 1, 1, 251, 320, 364},
    {"3-3 highest circle", 3, 3, 4, 115, 125, 169},
    {"3-6 top platform", 3, 6, 0, 100, 180, 224},
    {"4-2 ball starts at the left edge", 4, 2, 1, 0, 280, 324},
    {"4-4 plank starts off screen", 4, 4, 0, -60, 445, 489},
    {"4-5 right ball", 4, 5, 8, 320, 230, 274},
    {"4-6 piston below the bottom edge", 4, 6, 0, 50, 500, 544},
    {"4-9 top basket plank", 4, 9, 10, 40, 255, 299},
    {"5-6 deep platform", 5, 6, 0, 160, 542, 586},
    {"6-2 right hinge", 6, 2, 3, 250, 424, 468},
    {"0-1 spinning bar", 0, 1, 3, 160, 280, 324},
};

// False for a step that only rotates. The data rules demand a time of their own only from steps
// that pass this test.
bool hasPosition(const moving_step& m) { return m.x.has_value() || m.y.has_value(); }

// Gives each test its own freshly built stages, laid out for the screen shape in the parameter.
class LevelCatalogue : public ::testing::TestWithParam<ScreenShape> {
 protected:
  // The layout has to come first. Stages built before it would carry the positions of the previous
  // shape, and the y checks would fail on the tall screen.
  void SetUp() override {
    setLayoutFromCorner(GetParam().left, GetParam().top);
    stages_ = buildAll();
  }
  // The layout is global and outlives the test, so it goes back to the corner at 0, 0 for whatever
  // runs next in the same process.
  void TearDown() override { setLayoutFromCorner(0, 0); }

  // at() throws on a bad stage number, which the test framework reports as a failure rather than
  // reading past the vector.
  const stage_definition& stage(int s) const { return stages_.at(s); }
  std::vector<stage_definition> stages_;
};

// Checks the ground the other tests stand on: if the bottom edge is wrong here, the position
// failures elsewhere follow from it.
TEST_P(LevelCatalogue, LayoutIsTheExpectedShape) {
  EXPECT_DOUBLE_EQ(screenBottom, GetParam().bottom);
  EXPECT_DOUBLE_EQ(_W2, 160);
}

TEST_P(LevelCatalogue, StagesHaveTheirTitlesAndLevelCounts) {
  // stagesLength() leaves out stage 0, hence the + 1 and the inclusive loop below. This is an
  // ASSERT because that loop indexes by stage number.
  ASSERT_EQ(stages_.size(), static_cast<size_t>(stagesLength() + 1));
  for (int s = 0; s <= stagesLength(); ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(stage(s).title, kStageTitles[s]);
    EXPECT_EQ(stage(s).levelCount(), kLevelCounts[s]);
  }
  // Counts the table, not the stages. The catalogue test walks only the rows it is given, so a row
  // deleted by mistake would otherwise go unnoticed.
  int rows = 0;
  for (const LevelRow& r : kCatalogue) rows += r.stage > 0;
  EXPECT_EQ(rows, 47);
}

// entry() gives a pointer that is null when the level has no entry. Optional columns are therefore
// compared in two steps, presence first and the value only if both sides have one, so a mismatch
// is reported without dereferencing null.
TEST_P(LevelCatalogue, EveryLevelMatchesTheCatalogue) {
  for (const LevelRow& r : kCatalogue) {
    // Names the row, for example "4-7 Diamond Factory", in each failure below; without it a
    // failure in the loop would not tell which level it belongs to.
    SCOPED_TRACE(std::to_string(r.stage) + "-" + std::to_string(r.level) + " " + r.title);
    const stage_definition& s = stage(r.stage);
    const int n = r.level;

    const auto* text = entry(s.level_text, n);
    ASSERT_NE(text, nullptr);
    // Fatal, because the next check reads element 0, and size() - 1 makes sense only for a list
    // that is not empty.
    ASSERT_FALSE(text->empty());
    EXPECT_EQ((*text)[0], r.title);
    EXPECT_EQ(static_cast<int>(text->size()) - 1, r.subtitleLines);

    const auto* icons = entry(s.level_icons, n);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(static_cast<int>(icons->size()), r.icons);

    const auto* jewels = entry(s.level_static_jewels, n);
    ASSERT_NE(jewels, nullptr);
    EXPECT_EQ(static_cast<int>(jewels->size()), r.platforms);
    int moving = 0;
    // Adds 1 for each piece with at least one motion step; an empty list is what marks a piece as
    // fixed.
    for (const auto& j : *jewels) moving += !j.movingList.empty();
    EXPECT_EQ(moving, r.moving);

    const double* drop = entry(s.level_min_drop_height, n);
    EXPECT_EQ(drop != nullptr, r.dropLine.has_value());
    if (drop && r.dropLine) {
      EXPECT_DOUBLE_EQ(*drop, *r.dropLine);
    }

    EXPECT_EQ(s.flag(s.level_tilt_enabled, n), r.tilt);
    // The flag and the thresholds live in separate tables. Tying both to the same column ensures
    // that a level cannot have one without the other.
    EXPECT_EQ(s.flag(s.level_survivor, n), r.survivor.has_value());
    const auto* th = entry(s.level_survivor_thresholds, n);
    EXPECT_EQ(th != nullptr, r.survivor.has_value());
    if (th && r.survivor) {
      EXPECT_DOUBLE_EQ(th->pass, r.survivor->pass);
      EXPECT_DOUBLE_EQ(th->twoStars, r.survivor->two);
      EXPECT_DOUBLE_EQ(th->threeStars, r.survivor->three);
    }
    EXPECT_EQ(s.flag(s.level_disallow_warping, n), r.noWarping);

    const std::string* hint = entry(s.level_hint_text, n);
    EXPECT_EQ(hint != nullptr, r.hint);
    if (hint) {
      EXPECT_FALSE(hint->empty());
    }

    const double* mx = entry(s.level_offset_from_center_x, n);
    const double* my = entry(s.level_offset_from_center_y, n);
    const int* dir = entry(s.level_building_direction, n);
    EXPECT_EQ(mx != nullptr, r.mapX.has_value());
    EXPECT_EQ(my != nullptr, r.mapY.has_value());
    EXPECT_EQ(dir != nullptr, r.direction.has_value());
    if (mx && r.mapX) {
      EXPECT_DOUBLE_EQ(*mx, *r.mapX);
    }
    if (my && r.mapY) {
      EXPECT_DOUBLE_EQ(*my, *r.mapY);
    }
    if (dir && r.direction) {
      EXPECT_EQ(*dir, *r.direction);
    }

    // No built-in level brings its own star times; only the challenge deals at random.
    EXPECT_EQ(entry(s.level_star_times, n), nullptr);
    EXPECT_EQ(s.flag(s.level_random_icons, n), r.stage == 0);
    EXPECT_EQ(s.flag(s.level_choose_any_jewel, n), r.stage == 0);
  }
}

// The set spans all stages, so a title repeated in another stage is caught too. insert().second is
// false when the title was already there; the comparison is exact, so "Twin Towers" and "Twin
// Towers Redux" are distinct.
TEST_P(LevelCatalogue, TitlesAreUniqueAcrossAllStages) {
  std::set<std::string> seen;
  int total = 0;
  for (const auto& s : stages_)
    for (const auto& [n, text] : s.level_text) {
      ++total;
      EXPECT_TRUE(seen.insert(text.at(0)).second) << "duplicate title " << text.at(0);
    }
  // The 47 rows of stages 1 to 6 plus the single level of stage 0. It also fails if a stage has
  // text for a level that should not exist.
  EXPECT_EQ(total, 48);
}

TEST_P(LevelCatalogue, SpotPositionsFollowTheScreen) {
  // Selects the y column; an exact comparison is fine since the value comes straight from kShapes.
  const bool tall = GetParam().bottom != 480;
  for (const SpotRow& r : kSpots) {
    SCOPED_TRACE(r.what);
    const auto& jewels = stage(r.stage).level_static_jewels.at(r.level);
    // Fatal because operator[] below does no bounds check.
    ASSERT_LT(r.piece, static_cast<int>(jewels.size()));
    EXPECT_DOUBLE_EQ(jewels[r.piece].x, r.x);
    EXPECT_DOUBLE_EQ(jewels[r.piece].y, tall ? r.yTall : r.yTwoByThree);
  }
}

// y grows downwards, so the highest circle has the smallest y. 355 above the bottom edge gives 480
// - 355 = 125 and 524 - 355 = 169, the same numbers as the 3-3 row of kSpots.
TEST_P(LevelCatalogue, HighestCircleOfStackEmInPairs) {
  const auto& jewels = stage(3).level_static_jewels.at(3);
  double highest = jewels.at(0).y;
  for (const auto& j : jewels) highest = std::min(highest, j.y);
  EXPECT_DOUBLE_EQ(highest, screenBottom - 355);
}

// The outward leg of a two-leg motion.
struct OutwardRow {
  // Describes only the first step of a motion. The second needs no columns, since the data rules
  // derive it from the piece's start and from this first step.
  const char* what;
  int stage, level, piece;
  // x is the target itself, while y is the distance from the piece's starting y, negative for
  // upwards. An empty value means the step must leave that axis alone.
  std::optional<double> x, y, rotation;
  double time;
  // none and 0 are different expectations: none requires a step without a delay, 0 requires one
  // that sets it to zero.
  std::optional<double> delay;
};

const OutwardRow kOutward[] = {
    {"0-1 bar turns twice", 0, 1, 3, none, none, 720, 3000, 100},
    {"4-2 ball stops short of a full turn", 4, 2, 1, 320, none, 359, 1500, none},
    {"4-4 plank", 4, 4, 0, 380, none, none, 2500, 300},
    {"4-4 wheel", 4, 4, 4, 440, none, 360, 2500, 300},
    {"4-5 basket floor", 4, 5, 0, 260, none, none, 3000, 0},
    {"4-5 wheel", 4, 5, 6, 305, none, 360, 3000, 0},
    {"4-5 left ball", 4, 5, 7, 320, none, 360, 1500, none},
    {"4-5 right ball turns backwards", 4, 5, 8, 0, none, -360, 1500, none},
    {"4-6 quick piston", 4, 6, 0, none, -30, none, 1000, none},
    {"4-6 slow piston", 4, 6, 2, none, -30, none, 1500, none},
    {"4-7 pusher", 4, 7, 0, 110, none, none, 1000, 0},
    {"4-7 roller turns in place", 4, 7, 5, none, none, 360, 1000, 0},
    {"4-8 platform", 4, 8, 0, 260, none, none, 7500, 200},
    {"4-8 wheel", 4, 8, 1, 215, none, 360, 7500, 200},
    {"4-9 bottom basket", 4, 9, 0, 280, none, none, 3000, 0},
    {"4-9 middle basket wheel", 4, 9, 8, 265, none, 360, 2000, 0},
    {"4-9 top basket right wall", 4, 9, 12, 305, none, none, 1000, 0},
};

TEST_P(LevelCatalogue, OutwardLegsOfMovingObstacles) {
  for (const OutwardRow& r : kOutward) {
    SCOPED_TRACE(r.what);
    const auto& jewels = stage(r.stage).level_static_jewels.at(r.level);
    ASSERT_LT(r.piece, static_cast<int>(jewels.size()));
    const auto& list = jewels[r.piece].movingList;
    // Fatal since list[0] is read next; the two entries are the way out and the way back.
    ASSERT_EQ(list.size(), 2u);
    const moving_step& out = list[0];
    EXPECT_EQ(out.x.has_value(), r.x.has_value());
    if (out.x && r.x) {
      EXPECT_DOUBLE_EQ(*out.x, *r.x);
    }
    // y targets are relative to the bottom edge.
    EXPECT_EQ(out.y.has_value(), r.y.has_value());
    if (out.y && r.y) {
      // Subtracting the start makes one row serve both shapes. The quick piston of 4-6 starts at
      // 500 or 544 and must aim for 470 or 514, which is -30 either way.
      EXPECT_DOUBLE_EQ(*out.y - jewels[r.piece].y, *r.y);
    }
    EXPECT_EQ(out.rotation.has_value(), r.rotation.has_value());
    if (out.rotation && r.rotation) {
      EXPECT_DOUBLE_EQ(*out.rotation, *r.rotation);
    }
    // Every outward step in the table has a time, so this is required outright and then
    // dereferenced, unlike the optional fields around it.
    ASSERT_TRUE(out.time.has_value());
    EXPECT_DOUBLE_EQ(*out.time, r.time);
    EXPECT_EQ(out.delay.has_value(), r.delay.has_value());
    if (out.delay && r.delay) {
      EXPECT_DOUBLE_EQ(*out.delay, *r.delay);
    }
    EXPECT_FALSE(out.reset);
  }
}

// The first eleven icons are outside the cycle, so index 11 is its start. The 59 icons from there
// make eight full cycles and three more, ending on (69 - 11) % 7 = 2, green.
TEST_P(LevelCatalogue, JewelBoxShelfRunsTheColourCycle) {
  const auto& icons = stage(6).level_icons.at(2);
  const char* const cycle[] = {"red", "blue", "green", "white", "purple", "yellow", "black"};
  // Fatal because fixed indices 39 and 10 are read after the loop.
  ASSERT_EQ(icons.size(), 70u);
  for (size_t i = 11; i < icons.size(); ++i) {
    // Reports one-based positions, while icons[i] is zero-based.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(icons[i].shape, "circle");
    EXPECT_DOUBLE_EQ(icons[i].width, 35);
    EXPECT_DOUBLE_EQ(icons[i].height, 35);
    EXPECT_EQ(icons[i].color, cycle[(i - 11) % 7]);
  }
  EXPECT_EQ(icons[39].color, "red");  // the 40th icon closes four cycles with one more red
  EXPECT_EQ(icons[10].shape, "square");
  EXPECT_DOUBLE_EQ(icons[10].rotation, -35);
}

// Rules every level keeps, whatever its content.
TEST_P(LevelCatalogue, EveryLevelKeepsTheDataRules) {
  const std::set<std::string> shapes = {"square", "triangle", "circle", "teardrop"};
  const std::set<std::string> colours = {"", "green", "blue", "purple", "yellow", "red", "white", "black"};
  for (size_t si = 0; si < stages_.size(); ++si) {
    const stage_definition& s = stages_[si];
    const int count = s.levelCount();
    // Levels are numbered from 1, so a table entry under 0 is not reached here; the range check at
    // the end of the body looks for those.
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(std::to_string(si) + "-" + std::to_string(n));
      const auto* icons = entry(s.level_icons, n);
      ASSERT_NE(icons, nullptr);
      EXPECT_GE(icons->size(), 1u);
      for (const auto& ic : *icons) {
        EXPECT_TRUE(shapes.count(ic.shape)) << ic.shape;
        EXPECT_TRUE(colours.count(ic.color)) << ic.color;
        EXPECT_GT(ic.width, 0);
        EXPECT_GT(ic.height, 0);
      }

      // The title is the first of these lines, so the length limit applies to it as well.
      for (const std::string& line : s.level_text.at(n)) {
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), 34u) << line;  // one line of the level's small print
      }
      if (s.flag(s.level_survivor, n)) {
        const auto* th = entry(s.level_survivor_thresholds, n);
        ASSERT_NE(th, nullptr);
        // Equal neighbours are allowed; only a lower bar for a better result is refused.
        EXPECT_LE(th->pass, th->twoStars);
        EXPECT_LE(th->twoStars, th->threeStars);
      }

      const auto* jewels = entry(s.level_static_jewels, n);
      ASSERT_NE(jewels, nullptr);
      for (size_t j = 0; j < jewels->size(); ++j) {
        const static_jewel_entry& e = (*jewels)[j];
        SCOPED_TRACE("piece " + std::to_string(j));
        EXPECT_TRUE(shapes.count(e.shape)) << e.shape;
        EXPECT_TRUE(colours.count(e.color)) << e.color;
        EXPECT_GT(e.width, 0);
        EXPECT_GT(e.height, 0);
        // Moving pieces skip the bounds below because they may start out of view, as the plank of
        // 4-4 does at x -60.
        if (e.movingList.empty()) {
          // A fixed platform stands within the visible width, above the floor sensor.
          EXPECT_GE(e.x, screenLeft);
          EXPECT_LE(e.x, screenRight);
          // Leaves room for platforms partly or wholly under the visible edge: the deep one of 5-6
          // is at 542 on the 480 screen, below the edge yet short of 580.
          EXPECT_LT(e.y, screenBottom + 100);
          continue;
        }
        EXPECT_FALSE(e.color.empty()) << "a moving obstacle names its colour";
        const auto& list = e.movingList;
        ASSERT_EQ(list.size(), 2u);
        // Just the last step may carry reset. The first must not, or the outward leg would be
        // marked as the end of the motion.
        EXPECT_TRUE(list.back().reset);
        EXPECT_FALSE(list.front().reset);
        for (const moving_step& m : list) {
          // A step that only turns may omit its time here, but the comparison of both legs further
          // down still applies to it.
          if (hasPosition(m)) {
            ASSERT_TRUE(m.time.has_value());
            EXPECT_GT(*m.time, 0);
          }
          EXPECT_TRUE(hasPosition(m) || m.rotation.has_value()) << "a step that goes nowhere";
        }
        // Both legs move along the same axes, take as long and wait alike.
        const moving_step& out = list[0];
        const moving_step& back = list[1];
        EXPECT_EQ(out.x.has_value(), back.x.has_value());
        EXPECT_EQ(out.y.has_value(), back.y.has_value());
        EXPECT_EQ(out.rotation.has_value(), back.rotation.has_value());
        // These compare optionals, so two absent values are equal, while an absent one and a zero
        // are not.
        EXPECT_EQ(out.time, back.time);
        EXPECT_EQ(out.delay, back.delay);
        // The way back ends where the piece started.
        if (back.x) {
          EXPECT_DOUBLE_EQ(*back.x, e.x);
        }
        if (back.y) {
          EXPECT_DOUBLE_EQ(*back.y, e.y);
        }
        if (back.rotation) {
          EXPECT_DOUBLE_EQ(*back.rotation, e.rotation);
        }
      }

      // Nothing is filed under a level the stage does not have.
      auto inRange = [&](const auto& table, const char* name) {
        // Generic over the table because the value types differ; only the keys matter. The loop
        // over 1 to count looks up known levels, so it would not notice an entry filed under 0 or
        // count + 1.
        for (const auto& kv : table) {
          EXPECT_GE(kv.first, 1) << name;
          EXPECT_LE(kv.first, count) << name;
        }
      };
      // The tables belong to the stage, so one pass per stage is enough; repeating it for each
      // level would only multiply the same failure.
      if (n == 1) {
        inRange(s.level_static_jewels, "static jewels");
        inRange(s.level_icons, "icons");
        inRange(s.level_hint_text, "hint");
        inRange(s.level_offset_from_center_x, "map x");
        inRange(s.level_offset_from_center_y, "map y");
        inRange(s.level_building_direction, "direction");
        inRange(s.level_min_drop_height, "drop line");
        inRange(s.level_tilt_enabled, "tilt");
        inRange(s.level_survivor, "survivor");
        inRange(s.level_survivor_thresholds, "thresholds");
        inRange(s.level_disallow_warping, "warping");
      }
    }
  }
}

// Stage 0 is let through because its single level has one moving piece, the spinning bar at index
// 3.
TEST_P(LevelCatalogue, OnlyTheMovingStageHasMovingObstacles) {
  for (size_t si = 0; si < stages_.size(); ++si)
    for (const auto& [n, jewels] : stages_[si].level_static_jewels)
      for (const auto& j : jewels) {
        if (!j.movingList.empty()) {
          EXPECT_TRUE(si == 4 || si == 0) << si << "-" << n;
        }
      }
}

// The generator puts the shape's name in the test name instead of an index. GoogleTest needs these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Screens, LevelCatalogue, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace pellimar
