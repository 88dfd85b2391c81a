// The day's challenge level: a valid one becomes stage 0's level 1, table by table; one
// with any fault is refused whole (stage 0 as it was, Play inert); and a level that comes
// while stage 0 is being played waits for the play to end.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/layout.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/saved_record_format.h"
#include "game_server_fixture.h"
#include "levels/stages.h"
#include "platform/bitmap_text.h"
#include "platform/geometry.h"
#include "platform/scenes.h"
#include "play/level_scene.h"

namespace {

using nlohmann::json;
using pellimar_test::FakeAnswer;
using pellimar_test::GameServerTest;
using pellimar_test::RecordedRequest;
namespace lu = pellimar::leaderboard_utils;

// The reply is parsed anew on each call, so a test may edit its copy without touching the next
// one.
json validLevel() { return json::parse(pellimar_test::fakeLevelReplyJson())["level"]; }
// LevelData is JSON text held in a string inside the JSON, so it needs a second parse, and
// withData() has to dump it back to text.
json levelData(const json& level) { return json::parse(level["LevelData"].get<std::string>()); }
json withData(json level, const json& data) {
  level["LevelData"] = data.dump();
  return level;
}
std::string levelReply(const json& level) { return json{{"status", 0}, {"level", level}}.dump(); }

// Every value of stage 0's level 1 that a challenge may write, as one text.
std::string stage0Level1() {
  const auto& s = pellimar::stages[0];
  std::ostringstream o;
  // The text lines and the icons must exist, as at() throws without an entry for level 1. The
  // other tables are optional and go through entry(), whose null result is left out of the text or
  // printed as "none".
  for (auto& line : s.level_text.at(1)) o << "text " << line << "|";
  if (auto* h = pellimar::entry(s.level_hint_text, 1)) o << "hint " << *h << "|";
  // "none" keeps a flag with no entry apart from one that is set to false, which prints as 0.
  for (auto* t : {&s.level_survivor, &s.level_random_icons, &s.level_choose_any_jewel, &s.level_tilt_enabled})
    o << (pellimar::entry(*t, 1) ? std::to_string(*pellimar::entry(*t, 1)) : "none") << "|";
  if (auto* d = pellimar::entry(s.level_min_drop_height, 1)) o << "drop " << *d << "|";
  if (auto* t = pellimar::entry(s.level_survivor_thresholds, 1))
    o << "thresholds " << t->pass << " " << t->twoStars << " " << t->threeStars << "|";
  if (auto* j = pellimar::entry(s.level_static_jewels, 1))
    for (auto& p : *j)
      o << "platform " << p.shape << " " << p.width << "x" << p.height << " " << p.rotation << " " << p.x << ","
        << p.y << " " << p.color << " steps " << p.movingList.size() << "|";
  for (auto& i : s.level_icons.at(1)) o << "icon " << i.shape << " " << i.width << "x" << i.height << " " << i.color << "|";
  // These are sizes of whole tables, not values of level 1, and the last three are printed with
  // nothing between them: "map 000" is three empty tables.
  o << "stars " << s.level_star_times.size() << " warp " << s.level_disallow_warping.size() << " map "
    << s.level_offset_from_center_x.size() << s.level_offset_from_center_y.size() << s.level_building_direction.size();
  return o.str();
}

class ChallengeLevel : public GameServerTest {
 protected:
  // The board of the fake, and this level for the challenge.
  void serveLevel(const std::string& reply) {
    // The reply is captured by value because callers pass a temporary, which is gone by the time a
    // request is answered. Commands other than Games_GetLevel keep their usual answer.
    answerCommands([reply](const RecordedRequest& r) {
      if (r.param("Command") == "Games_GetLevel") return FakeAnswer::json(reply);
      return *pellimar_test::gameServerAnswer(r);
    });
  }
};

TEST_F(ChallengeLevel, AValidLevelBecomesStage0sLevel1) {
  struct Row {
    const char* description;
    std::vector<std::string> text;
  };
  // The title comes first, then the description split at its line breaks. An empty line at either
  // end is dropped and one in the middle is kept, so "\nA" gives just "A" but "A\n\nB" gives "A",
  // "" and "B".
  const Row rows[] = {
      {"A\nB\n", {"Daily Tower", "A", "B"}},
      {"\nA", {"Daily Tower", "A"}},
      {"", {"Daily Tower"}},
      {"A\n\nB", {"Daily Tower", "A", "", "B"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "description '" << r.description << "'");
    json level = validLevel();
    level["Description"] = r.description;
    serveLevel(levelReply(level));
    openBoard("*");
    EXPECT_EQ(pellimar::stages[0].level_text.at(1), r.text);
    EXPECT_EQ(board().play->alpha(), 1);
    enter("stand_in");
  }
  // From here on the checks read what the last row left behind, which is why the text below has an
  // empty line between A and B.
  const auto& s = pellimar::stages[0];
  EXPECT_EQ(*pellimar::entry(s.level_hint_text, 1), "Drop each jewel over the middle of the base.");
  // The placeholder's drop line and thresholds go: the challenge has none.
  EXPECT_EQ(stage0Level1(),
            "text Daily Tower|text A|text |text B|hint Drop each jewel over the middle of the base.|0|0|0|0|"
            "platform square 220x14 0 160,430 yellow steps 0|platform square 70x10 60 52,395 purple steps 0|"
            "platform square 70x10 -60 268,395 purple steps 0|platform square 90x10 0 70,140 blue steps 2|"
            "icon square 40x40 red|icon circle 36x36 |icon square 40x40 green|icon triangle 40x40 white|"
            "stars 0 warp 0 map 000");
  // The text above gives only the number of motion steps, so the two steps of the fourth platform
  // are looked at here: a move to x 250 in 2500 ms, then a reset.
  const auto& moving = s.level_static_jewels.at(1)[3].movingList;
  EXPECT_EQ(*moving[0].x, 250);
  EXPECT_EQ(*moving[0].time, 2500);
  EXPECT_FALSE(moving[0].reset);
  EXPECT_TRUE(moving[1].reset);
  EXPECT_EQ(pellimar::challenge_stage::challengeId(), pellimar_test::kFakeChallengeId);
}

TEST_F(ChallengeLevel, ALevelWithAnyFaultIsRefusedWhole) {
  using Edit = std::function<void(json& level, json& data)>;
  // An edit gets the level and its decoded data and spoils one of them, so each row carries a
  // single fault and a refusal can only be due to that.
  struct Row {
    const char* what;
    Edit edit;
  };
  // The counts include what the valid level already has: 4 platforms plus 100 make 104, and 2
  // motion steps plus 40 make 42. "Day 5: " is 7 bytes, so 94 more make 101, one above the longest
  // title that is taken. A title with ~ or = would break the saved record, where a best stands as
  // "best_scores:title=score~".
  const Row rows[] = {
      {"an unknown shape", [](json&, json& d) { d["level_icons"][1][0] = "hexagon"; }},
      {"an unknown colour", [](json&, json& d) { d["level_static_jewels"][0][6] = "pink"; }},
      {"a size of 0", [](json&, json& d) { d["level_icons"][0][1] = 0; }},
      {"a huge size", [](json&, json& d) { d["level_static_jewels"][0][1] = 1e9; }},
      {"a platform too large to be seen whole", [](json&, json& d) { d["level_static_jewels"][0][2] = 801; }},
      {"an icon too large to be seen whole", [](json&, json& d) { d["level_icons"][2][1] = 1000; }},
      {"a size as text", [](json&, json& d) { d["level_icons"][0][2] = "40"; }},
      {"a position far away", [](json&, json& d) { d["level_static_jewels"][1][4] = 1e300; }},
      {"no icons", [](json&, json& d) { d.erase("level_icons"); }},
      {"an empty shelf", [](json&, json& d) { d["level_icons"] = json::array(); }},
      {"too many icons", [](json&, json& d) { d["level_icons"] = json::array(); for (int i = 0; i < 101; ++i) d["level_icons"].push_back({"circle", 20, 20, 0}); }},
      {"too many platforms", [](json&, json& d) { for (int i = 0; i < 100; ++i) d["level_static_jewels"].push_back({"square", 20, 5, 0, 160, 300}); }},
      {"a platform of five values", [](json&, json& d) { d["level_static_jewels"][0].erase(5); }},
      {"a move without a time", [](json&, json& d) { d["level_static_jewels"][3][7][0].erase("time"); }},
      {"a move in no time", [](json&, json& d) { d["level_static_jewels"][3][7][1]["time"] = 0; }},
      {"a turn in no time", [](json&, json& d) { d["level_static_jewels"][3][7][1] = {{"rotation", 90}, {"time", -5}}; }},
      {"too many motion steps", [](json&, json& d) { for (int i = 0; i < 40; ++i) d["level_static_jewels"][3][7].push_back({{"delay", 10}}); }},
      {"a reset as a number", [](json&, json& d) { d["level_static_jewels"][3][7][1]["reset"] = 1; }},
      {"a survivor level without thresholds", [](json&, json& d) { d["level_survivor"] = true; }},
      {"two thresholds", [](json&, json& d) { d["level_survivor"] = true; d["level_survivor_thresholds"] = {5, 10}; }},
      {"a flag as a number", [](json&, json& d) { d["level_tilt_enabled"] = 1; }},
      {"a drop height as text", [](json&, json& d) { d["level_min_drop_height"] = "high"; }},
      {"level data that is not JSON", [](json& l, json&) { l["LevelData"] = "{\"level_icons\":"; }},
      {"level data that is a list", [](json& l, json&) { l["LevelData"] = "[]"; }},
      {"level data as an object", [](json& l, json& d) { l["LevelData"] = d; }},
      {"no title", [](json& l, json&) { l.erase("Title"); }},
      {"an empty title", [](json& l, json&) { l["Title"] = ""; }},
      {"a title of 101 bytes", [](json& l, json&) { l["Title"] = "Day 5: " + std::string(94, 'a'); }},
      {"a title with ~", [](json& l, json&) { l["Title"] = "Tower~play_music=false"; }},
      {"a title with =", [](json& l, json&) { l["Title"] = "Tower=1"; }},
      {"a title with a control character", [](json& l, json&) { l["Title"] = "Tower\tTwo"; }},
      {"a title with a line break", [](json& l, json&) { l["Title"] = "Day 5:\nThe Bridge"; }},
      {"a title of digits", [](json& l, json&) { l["Title"] = "2026"; }},
      {"a title that reads as a decimal", [](json& l, json&) { l["Title"] = "-1.5e3"; }},
      {"a title that reads as hex", [](json& l, json&) { l["Title"] = "0x1F"; }},
      {"a title true", [](json& l, json&) { l["Title"] = "true"; }},
      {"a title false", [](json& l, json&) { l["Title"] = "false"; }},
      {"a title with a leading blank", [](json& l, json&) { l["Title"] = " Tower"; }},
      {"a title with a trailing blank", [](json& l, json&) { l["Title"] = "Tower "; }},
      {"a title of stage 6", [](json& l, json&) { l["Title"] = pellimar::stages[6].level_text.at(1)[0]; }},
      {"a built-in level's title", [](json& l, json&) { l["Title"] = "Simple Start"; }},
      {"a description as a number", [](json& l, json&) { l["Description"] = 5; }},
      {"level data nested 5,000 deep", [](json& l, json&) { l["LevelData"] = pellimar_test::nestedArrays(5000); }},
      {"level data nested 65,000 deep",
       [](json& l, json&) { l["LevelData"] = R"({"level_icons":)" + pellimar_test::nestedArrays(65000) + "}"; }},
  };
  // Taken once before the loop, so a value that leaks from one refused level shows up in every
  // later row as well.
  const std::string before = stage0Level1();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    json level = validLevel(), data = levelData(level);
    r.edit(level, data);
    // If LevelData is still the original text, the edit may have changed the decoded data, which
    // is now written back into the level. If the edit replaced LevelData itself, as with "[]", it
    // has to be left alone, or the good data would overwrite the fault.
    if (level["LevelData"] == validLevel()["LevelData"]) level = withData(level, data);
    serveLevel(levelReply(level));
    openBoard("*");
    EXPECT_EQ(stage0Level1(), before);
    EXPECT_TRUE(showsText("Could not get online challenge"));
    EXPECT_FALSE(lu::t) << "no reply left looking like a success";
    // The dimmed look, below 1, is how the test sees that Play and the invite are off, while the
    // tab at full alpha shows that the rest of the board is not.
    EXPECT_LT(board().play->alpha(), 1);
    EXPECT_LT(board().invite->alpha(), 1);
    EXPECT_EQ(board().globalTab->alpha(), 1) << "the board stays usable";
    enter("stand_in");
  }
}

// Titles the saved bests keep apart from every other: each is taken, and its best and
// stars go through "data.txt" and come back under the same title.
TEST_F(ChallengeLevel, AnOrdinaryTitleIsTakenAndItsBestReadsBack) {
  const std::string hundred = "Day 12: The Long Bridge over the Jewel River, where every drop counts: stack them all, "
                              "twice ok? yes";
  // This title sits exactly at the limit, as 101 bytes are refused. The assert guards the row
  // against a change of wording that would move it off the edge.
  ASSERT_EQ(hundred.size(), 100u);
  std::string bars;
  while (bars.size() < 100) bars += "W|";
  // Each title comes close to something refused or to the record's own syntax without being it:
  // "1st of May" only starts like a number, "Truely" only starts like true, "best_stars:Tower"
  // looks like a key of the saved data, and "-" is a sign without digits. The accented one holds
  // characters of several bytes.
  const std::string rows[] = {"Day 5: The Bridge", hundred, "best_stars:Tower", "Caf\xC3\xA9 \xE2\x80\x94 Tower",
                              "1st of May", "Truely", "-", "a|b", bars};
  // The score goes up by 1 for each title, 5.25 for the first and 6.25 for the second, so a best
  // left over from another title cannot pass for this one's.
  double score = 4.25;
  for (const std::string& title : rows) {
    SCOPED_TRACE(title);
    json level = validLevel();
    level["Title"] = title;
    serveLevel(levelReply(level));
    openBoard("*");
    ASSERT_EQ(pellimar::stages[0].level_text.at(1)[0], title);
    EXPECT_EQ(board().play->alpha(), 1);

    pellimar::_current_stage = 0;
    pellimar::_current_level = 1;
    enter("game");
    auto* game = dynamic_cast<pellimar::GameScene*>(e().scenes().current());
    // The cast gives null when the current scene is not the game, so this also proves that the
    // level was really entered.
    ASSERT_TRUE(game && game->level());
    EXPECT_EQ(game->level()->levelTitle, title);
    int drawn = 0;
    for (auto& text : all<platform::BitmapText>())
      if (text->text() == title) {
        ++drawn;
        const platform::Bounds b = text->contentBounds();
        EXPECT_GE(b.xMin, pellimar::screenLeft);
        EXPECT_LE(b.xMax, pellimar::screenRight);
        EXPECT_GE(b.yMin, pellimar::screenTop);
        EXPECT_LE(b.yMax, pellimar::screenBottom);
      }
    // The bounds are checked only for texts that match, so without this count a title that is
    // never drawn would pass.
    EXPECT_EQ(drawn, 1) << "the title is drawn once, within the screen";
    pellimar::Outcome o;
    o.score = score += 1;
    o.starIndex = 3;
    o.newBest = true;
    game->level()->finishSuccess(o);

    const std::string data = pellimar_test::readFile(h_->dir().file("data.txt"));
    // The whole record is searched for, from its prefix to the closing ~, because a title may
    // itself hold a colon: "best_stars:Tower" is saved under "best_scores:best_stars:Tower".
    EXPECT_NE(data.find("best_scores:" + title + "=" + pellimar::formatNumber(score) + "~"), std::string::npos) << data;
    // A separate SavedData is loaded from the file, so the values come from what was written and
    // not from the running game's memory.
    pellimar::SavedData reread = pellimar::SavedData::loadOrCreate(0);
    // The entry is asserted first, since reading a missing title with [] would add it with a value
    // of 0.
    ASSERT_TRUE(reread.best_scores.count(title)) << data;
    EXPECT_EQ(reread.best_scores[title], score);
    EXPECT_EQ(reread.best_stars[title], 3);
    enter("stand_in");
  }
}

// An answer nested deeper than any real one is refused before anything reads it; the
// board stays as it was and usable.
TEST_F(ChallengeLevel, ADeeplyNestedAnswerIsRefused) {
  // The valid answer with one value put in its place nested depth deep.
  auto nestedIn = [](const std::string& key, std::size_t depth) {
    json reply = {{"status", 0}, {"level", validLevel()}};
    (key == "level" ? reply["level"] : reply["level"][key]) = "nested here";
    // The nesting is spliced into the finished text, so no deeply nested json value has to be
    // built or dumped here, which would recurse once per level.
    std::string text = reply.dump();
    // The mark includes its quotes, so the arrays replace the whole string and the result is still
    // valid JSON.
    const std::string mark = "\"nested here\"";
    return text.replace(text.find(mark), mark.size(), pellimar_test::nestedArrays(depth));
  };
  struct Row {
    const char* what;
    std::string reply;
  };
  std::vector<Row> rows;
  for (const char* key : {"level", "Description", "Title"})
    for (std::size_t depth : {5000, 65000})
      rows.push_back({key, nestedIn(key, depth)});
  const std::string before = stage0Level1();
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.what << " " << r.reply.size() << " bytes");
    // Without this a reply could be turned away for its length alone and the test would say
    // nothing about depth.
    ASSERT_LE(r.reply.size(), pellimar::kMaxLevelReplyBytes) << "within the answer's size cap";
    serveLevel(r.reply);
    openBoard("*");
    EXPECT_EQ(stage0Level1(), before);
    EXPECT_FALSE(lu::t);
    EXPECT_LT(board().play->alpha(), 1);
    EXPECT_EQ(board().globalTab->alpha(), 1) << "the board stays usable";
    // The board must survive the refusal with the challenge's id, and the assert keeps the next
    // line from following a null pointer.
    ASSERT_TRUE(lu::board);
    EXPECT_EQ(lu::board->level_id, pellimar_test::kFakeChallengeId);
    enter("stand_in");
  }
  // After all those refusals a valid answer has to work again, which shows that none of them left
  // a state behind that blocks the next one.
  serveLevel(levelReply(validLevel()));
  openBoard("*");
  EXPECT_EQ(board().play->alpha(), 1) << "the next good answer is taken";
}

// A challenge that comes during a stage-0 play waits for the play's end; the play's score
// goes to the board of the challenge it plays.
TEST_F(ChallengeLevel, ALevelArrivingDuringAStage0PlayWaits) {
  serveLevel(levelReply(validLevel()));
  openBoard("*");
  ASSERT_EQ(pellimar::stages[0].level_text.at(1)[0], pellimar_test::kFakeChallengeTitle);
  pellimar::_current_stage = 0;
  pellimar::_current_level = 1;
  // Entering the game with stage 0, level 1 begins the play that has to hold back the next level.
  enter("game");

  json second = validLevel();
  second["Title"] = "Second Tower";
  serveLevel(levelReply(second));
  // The id is set before the request because the level that arrives belongs to the board named
  // here. At the end of the test challengeId() gives this value.
  lu::level_id = "20260102";  // a newer challenge's board
  lu::getOnlineChallengeLevel();
  // The frames let the answer come in while the play is still on. Without them the next check
  // would pass simply because nothing had arrived.
  frames(2);
  EXPECT_EQ(pellimar::stages[0].level_text.at(1)[0], pellimar_test::kFakeChallengeTitle) << "not under the play";

  auto* game = dynamic_cast<pellimar::GameScene*>(e().scenes().current());
  ASSERT_TRUE(game && game->level());
  pellimar::Outcome o;
  o.score = 6.5;
  o.starIndex = 3;
  // At this point lu::level_id already names the newer challenge, so a report that took its id
  // from there would send this score to the wrong board.
  game->level()->reportOutcome(o);
  frames(2);
  auto reports = requestsFor("Games_ReportScore");
  // The count is asserted before the first report is read, and it also rules out a second report
  // of the same play.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].param("level_id"), pellimar_test::kFakeChallengeId);

  // Leaving the game ends the play, and that is when the waiting level is written. Its title and
  // its id must change together, as later scores are reported under that id.
  enter("stand_in");
  EXPECT_EQ(pellimar::stages[0].level_text.at(1)[0], "Second Tower") << "written when the play ended";
  EXPECT_EQ(pellimar::challenge_stage::challengeId(), "20260102");
}

}  // namespace
