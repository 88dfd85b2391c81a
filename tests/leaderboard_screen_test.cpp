// The leaderboard screen: what each row shows, the challenge countdown, and when its
// tabs, Invite and Play take touches.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/play_state.h"
#include "game_server_fixture.h"
#include "levels/stages.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/geometry.h"
#include "platform/http.h"
#include "platform/scenes.h"
#include "screens/leaderboard_rows.h"

namespace {

using nlohmann::json;
using pellimar::leaderboard_entry;
using pellimar_test::FakeAnswer;
using pellimar_test::GameServerTest;
using pellimar_test::RecordedRequest;
namespace lu = pellimar::leaderboard_utils;

// Checks the leaderboard in two layers: leaderboardRowLook and countdownText as plain functions,
// then the whole screen fed by a fake game server. The screen tests choose a board id, enter the
// scene, run frames until the answers are in, and read texts, alphas and bounds off the live
// objects. The chosen tab, the current stage and level, and stage 0's texts are globals that
// outlive a visit, so rows that depend on them set them first. Going to the "stand_in" scene ends
// a visit, so that the next one starts afresh.
leaderboard_entry entry(double points, double time, bool replay = false, std::string name = "Ada",
                        std::string uid = "55") {
  leaderboard_entry e;
  e.UID = std::move(uid);
  e.Name = std::move(name);
  e.ScorePoints = points;
  e.ScoreTime = time;
  e.HasReplay = replay;
  e.ScoreId = 900;
  return e;
}

// A row's score is its points when there are some, else its time in milliseconds shown as seconds,
// 2500 as "2.500"; a time of -1 means no score. Only a row without a score offers a challenge, and
// then only for another player with a usable UID, which "5;rm" is not. Watching needs a score, a
// replay, a score id and a rank within the replay count: rank 4 passes with a count of 4 and fails
// with 3.
TEST(LeaderboardRows, WhatARowShows) {
  struct Row {
    const char* what;
    leaderboard_entry e;
    int rank, replayCount;
    std::optional<std::string> ownId;
    std::optional<std::string> score;
    bool watch, challenge;
    double widthScale;
    bool systemFont;
  };
  auto noId = [] {
    leaderboard_entry e = entry(0, 3000, true);
    e.ScoreId.reset();
    return e;
  };
  // The name's width scale follows its length in bytes: 0.45 at 17, then 0.015 less for each byte
  // more. For 18 bytes that gives 0.435, and for 27 it is 0.45 - 10 * 0.015 = 0.3, where a name of
  // 40 bytes stays too. An accented name goes to the system font.
  const Row rows[] = {
      {"points", entry(12, 0), 1, 3, "777", "12 pts", false, false, 0.45, false},
      {"a time", entry(0, 2500), 1, 3, "777", "2.500 pts", false, false, 0.45, false},
      {"no score", entry(0, -1), 1, 3, "777", std::nullopt, false, true, 0.45, false},
      {"no score, the player's own row", entry(0, -1, false, "Me", "777"), 1, 3, "777", std::nullopt, false, false, 0.45,
       false},
      {"no score, a UID that is no id", entry(0, -1, false, "X", "5;rm"), 1, 3, "777", std::nullopt, false, false, 0.45,
       false},
      {"a replay within the count", entry(0, 4000, true), 4, 4, "777", "4.000 pts", true, false, 0.45, false},
      {"a replay beyond the count", entry(0, 4000, true), 4, 3, "777", "4.000 pts", false, false, 0.45, false},
      {"no replay", entry(0, 4000, false), 1, 3, "777", "4.000 pts", false, false, 0.45, false},
      {"a replay without a score", entry(0, -1, true), 1, 3, "777", std::nullopt, false, true, 0.45, false},
      {"a replay without a score id", noId(), 1, 3, "777", "3.000 pts", false, false, 0.45, false},
      {"a name of 17 bytes", entry(12, 0, false, std::string(17, 'a')), 1, 3, "777", "12 pts", false, false, 0.45, false},
      {"a name of 18 bytes", entry(12, 0, false, std::string(18, 'a')), 1, 3, "777", "12 pts", false, false, 0.435,
       false},
      {"a name of 27 bytes", entry(12, 0, false, std::string(27, 'a')), 1, 3, "777", "12 pts", false, false, 0.3, false},
      {"a name of 40 bytes", entry(12, 0, false, std::string(40, 'a')), 1, 3, "777", "12 pts", false, false, 0.3, false},
      {"an accented name", entry(12, 0, false, "Jos\xc3\xa9"), 1, 3, "777", "12 pts", false, false, 0.45, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto look = pellimar::leaderboardRowLook(r.e, r.rank, r.replayCount, "pts", r.ownId);
    EXPECT_EQ(look.score, r.score);
    EXPECT_EQ(look.watchIt, r.watch);
    EXPECT_EQ(look.challenge, r.challenge);
    EXPECT_NEAR(look.nameWidthScale, r.widthScale, 1e-9);
    EXPECT_EQ(look.systemFontName, r.systemFont);
  }
}

// The text starts at the first unit that is not zero and then runs on down to seconds, zeros
// included; 90061 is 86400 + 3600 + 60 + 1. Fractions are dropped, so 59.9 reads 59s. Below zero
// there is no text at all, which the screen's stopped countdown rests on.
TEST(LeaderboardRows, CountdownTexts) {
  EXPECT_EQ(pellimar::countdownText(86400), "Time left: 1d 0h 0m 0s");
  EXPECT_EQ(pellimar::countdownText(3600), "Time left: 1h 0m 0s");
  EXPECT_EQ(pellimar::countdownText(59.9), "Time left: 59s");
  EXPECT_EQ(pellimar::countdownText(90061), "Time left: 1d 1h 1m 1s");
  EXPECT_EQ(pellimar::countdownText(0), "Time left: 0s");
  EXPECT_EQ(pellimar::countdownText(-0.5), std::nullopt);
}

class LeaderboardScreen : public GameServerTest {
 protected:
  // The fake's board with another time left.
  void serveBoard(double timeleft) {
    // The time left is captured by copy, since the handler answers requests after serveBoard has
    // returned. Other commands get the fake's usual answer, as a challenge board also asks for its
    // level.
    answerCommands([timeleft](const RecordedRequest& r) {
      if (r.param("Command") != "Games_GetLeaderboard") return *pellimar_test::gameServerAnswer(r);
      auto b = json::parse(pellimar_test::fakeBoardJson());
      b["timeleft"] = timeleft;
      return FakeAnswer::json(b.dump());
    });
  }
};

TEST_F(LeaderboardScreen, TheCountdownTicksAndStopsAtTheEnd) {
  serveBoard(3600);
  openBoard("*");
  EXPECT_EQ(subtitleText(), "Time left: 1h 0m 0s");
  runMs(1000);
  EXPECT_EQ(subtitleText(), "Time left: 59m 59s");
  enter("stand_in");

  serveBoard(1.5);
  openBoard("*");
  // After one second 0.5 is left, which reads as 0s; a second later it would be -0.5, for which
  // countdownText gives nothing, so the text is not replaced.
  runMs(1000);
  EXPECT_EQ(subtitleText(), "Time left: 0s");
  runMs(3000);
  EXPECT_EQ(subtitleText(), "Time left: 0s") << "a challenge that has run out keeps its last text";
}

// The answers land while the frames run on, so each state can be seen on its way.
TEST_F(LeaderboardScreen, WhenTheTabsInviteAndPlayTakeTouches) {
  e().http().setWaitForAnswers(false);
  struct Row {
    const char* what;
    const char* asked;
    FakeAnswer board, level;
    bool tabs, play, levelAsked;
    const char* title;
    const char* subtitle;
  };
  FakeAnswer slowLevel = FakeAnswer::json(pellimar_test::fakeLevelReplyJson());
  // The level's answer takes 300 ms from its request, which goes out only after the board is in,
  // so there is a stretch in which the tabs are on and the challenge's Play is still off.
  slowLevel.delayMs = 300;
  auto levelBoard = json::parse(pellimar_test::fakeLevelBoardJson("Simple Start"));
  auto otherBoard = levelBoard;
  otherBoard["challenge_type"] = 5;
  auto longIdBoard = levelBoard;
  // The rows keep only a c_str() pointer to this id and to the barred one, so both strings must be
  // named and live as long as the table. At 64 characters it tries the checks that the subtitle
  // stays on one line and within the table's width.
  const std::string longId = "The Long Bridge over the Jewel River, where every drop counts: 6";
  longIdBoard["level_id"] = longId;
  auto barredIdBoard = levelBoard;
  const std::string barredId = "Simple|Start||||||||||||||||||||||||||||||||||||||||||||||||||||";
  barredIdBoard["level_id"] = barredId;
  // The tabs depend on the board alone, Play also on the level where one is asked for: with a
  // failed level the tabs work and Play does not. The subtitles are only beginnings, since the
  // countdown goes on moving; the empty one of the failed board matches whatever is shown.
  const Row rows[] = {
      {"the challenge", "*", FakeAnswer::json(pellimar_test::fakeBoardJson()), slowLevel, true, true, true,
       "Daily Leaderboard", "Time left: 1"},
      {"a challenge level that fails", "*", FakeAnswer::json(pellimar_test::fakeBoardJson()),
       FakeAnswer::json(R"({"status":1})"), true, false, true, "Daily Leaderboard", "Time left: 1"},
      {"a level's board", "Simple Start", FakeAnswer::json(levelBoard.dump()), slowLevel, true, true, false,
       "Leaderboard", "Simple Start"},
      {"a board of another type", "Simple Start", FakeAnswer::json(otherBoard.dump()), slowLevel, true, true, false,
       "Leaderboard", "Simple Start"},
      {"a level's board with a long id", "Simple Start", FakeAnswer::json(longIdBoard.dump()), slowLevel, true, true,
       false, "Leaderboard", longId.c_str()},
      {"a level's board with bars in its id", "Simple Start", FakeAnswer::json(barredIdBoard.dump()), slowLevel, true,
       true, false, "Leaderboard", barredId.c_str()},
      {"a failed board", "*", FakeAnswer::json(R"({"status":1})"), slowLevel, false, false, false, "Error fetching",
       ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FakeAnswer boardAnswer = r.board, levelAnswer = r.level;
    boardAnswer.delayMs = 200;
    answerCommands([boardAnswer, levelAnswer](const RecordedRequest& q) {
      return q.param("Command") == "Games_GetLevel" ? levelAnswer : boardAnswer;
    });
    const size_t levelsBefore = requestsFor("Games_GetLevel").size();
    lu::level_id = r.asked;
    e().scenes().gotoScene("leaderboard");
    frames(1);
    auto inert = [&] {
      for (auto& b : {board().globalTab, board().friendsTab, board().invite, board().play})
        if (b->alpha() != 0.4) return false;
      return true;
    };
    EXPECT_EQ(titleText(), "Fetching...");
    EXPECT_TRUE(inert()) << "while fetching";
    ASSERT_TRUE(framesUntil([&] { return titleText() != "Fetching..."; }));
    EXPECT_EQ(titleText(), r.title);
    EXPECT_EQ(board().globalTab->alpha() == 1, r.tabs);
    // The challenge's Play waits for its level.
    if (r.levelAsked) {
      EXPECT_LT(board().play->alpha(), 1);
    }
    // A row whose Play comes on waits as long as a busy machine needs; the others only
    // long enough to show that it stays off.
    framesUntil([&] { return requestsFor("Games_GetLevel").size() > levelsBefore && board().play->alpha() == 1; },
                r.play ? 5000 : 600);
    EXPECT_EQ(requestsFor("Games_GetLevel").size() > levelsBefore, r.levelAsked);
    EXPECT_EQ(board().play->alpha() == 1, r.play);
    EXPECT_EQ(board().invite->alpha() == 1, r.play);
    EXPECT_EQ(subtitleText().substr(0, std::string(r.subtitle).size()), r.subtitle);
    const platform::Bounds sub = board().subtitle->contentBounds();
    EXPECT_LE(sub.xMax - sub.xMin, board().table->options().width) << "the subtitle stays within the table's width";
    EXPECT_EQ(board().subtitle->layout().lineWidths.size(), 1u) << "and on its one line";

    // An inert tab ignores a tap; an active one switches the list (two friends: five rows).
    pellimar::selectedTab = 0;
    tap(board().friendsTab->x(), board().friendsTab->y());
    EXPECT_EQ(pellimar::selectedTab, r.tabs ? 1 : 0);
    EXPECT_EQ(board().table->rowCount(), 5);
    if (r.tabs) {
      EXPECT_EQ(board().friendsTab->xScale(), 1);
      EXPECT_EQ(board().globalTab->xScale(), 0.85);
      ASSERT_TRUE(board().table->rowView(2));
      EXPECT_EQ(board().table->rowView(2)->numChildren(), 2) << "beyond the list a row is blank";
    }
    // The challenge's Play starts the challenge; a level board's the level the map chose.
    pellimar::_current_stage = 1;
    // Stage 1 is set beforehand so that a change to stage 0 can only come from the challenge's
    // Play. Level 1 is expected either way.
    pellimar::_current_level = 1;
    tap(board().play->x(), board().play->y());
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), r.play ? "game" : "leaderboard");
    const bool challenge = r.play && std::string(r.asked) == "*";
    EXPECT_EQ(pellimar::_current_stage, challenge ? 0 : 1);
    EXPECT_EQ(pellimar::_current_level, 1);
    pellimar::selectedTab = 0;
    enter("stand_in");
  }
}

// A name is the server's to choose: whatever it holds, it is drawn on one line within its
// row, and one that fits is drawn just as its width scale says.
TEST_F(LeaderboardScreen, EveryNameStaysWithinItsRow) {
  struct Row {
    const char* what;
    std::string sent, shown;
    bool fits;
  };
  // Each character takes 3 bytes, so 20 of them stay under the 64 bytes that a name keeps, and
  // none is cut off.
  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "\xe5\xb1\xb1";  // a wide character, 60 bytes of them
  // A name is cut to 64 bytes, so 90 letters come back as 64, and control characters are taken
  // out, the newline and tab as well as the two-byte one at the end. Bars are kept and must not
  // break the line.
  const Row rows[] = {
      {"a short name", "Ada Lovelace", "Ada Lovelace", true},
      {"an accented name", "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m", "Zo\xc3\xab \xc3\x85ngstr\xc3\xb6m", true},
      {"a long name", "Maximilian Vandersteen", "Maximilian Vandersteen", false},
      {"a long accented name", "S\xc3\xb8ren Kierkegaard", "S\xc3\xb8ren Kierkegaard", false},
      {"as long as a name is kept", std::string(64, 'W'), std::string(64, 'W'), false},
      {"longer than a name is kept", std::string(90, 'M'), std::string(64, 'M'), false},
      {"wide characters", wide, wide, false},
      {"bars", "Ann|Bo|Cy", "Ann|Bo|Cy", true},
      {"an accented name with bars", "Jos\xc3\xa9|Jos\xc3\xa9", "Jos\xc3\xa9|Jos\xc3\xa9", true},
      {"control characters", "Ann\nBo\tCy\xc2\x85", "AnnBoCy", true},
  };
  auto b = json::parse(pellimar_test::fakeLevelBoardJson("Simple Start"));
  b["global"] = json::array();
  for (std::size_t i = 0; i < std::size(rows); ++i)
    b["global"].push_back({{"UID", std::to_string(3001 + i)}, {"Name", rows[i].sent}, {"ScorePoints", 0},
                           {"ScoreTime", 1000 + 100 * static_cast<double>(i)}, {"HasReplay", false}});
  answerCommands([board = b.dump()](const RecordedRequest& r) {
    if (r.param("Command") == "Games_GetLeaderboard") return FakeAnswer::json(board);
    return *pellimar_test::gameServerAnswer(r);
  });
  pellimar::selectedTab = 0;
  openBoard("Simple Start");
  ASSERT_EQ(board().table->rowCount(), static_cast<int>(std::size(rows)));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.what);
    board().table->scrollToIndex(static_cast<int>(i));
    frames(1);
    platform::Group* view = board().table->rowView(static_cast<int>(i));
    ASSERT_TRUE(view);
    const double rowWidth = board().table->options().width, rowHeight = board().table->options().rowHeight;
    platform::ObjectPtr name;
    // The name is a BitmapText or, in the system font, a Text, so both kinds are tried. Each
    // bitmap text met on the way must keep to one line, whether it is the name or not.
    for (const auto& c : view->children()) {
      auto* bitmap = dynamic_cast<platform::BitmapText*>(c.get());
      auto* text = dynamic_cast<platform::Text*>(c.get());
      if ((bitmap && bitmap->text() == r.shown) || (text && text->text() == r.shown)) name = c;
      if (bitmap) {
        EXPECT_EQ(bitmap->layout().lineWidths.size(), 1u) << bitmap->text();
      }
    }
    ASSERT_TRUE(name) << "the name is shown as " << r.shown;
    // The bounds are taken through the name's own transform only, which gives them in the row's
    // coordinates whatever the table's scroll position.
    const platform::Bounds box = platform::mapped(name->localBounds(), name->localTransform());
    EXPECT_GE(box.xMin, 90);
    EXPECT_LT(box.xMax, rowWidth) << "short of the row's right edge";
    EXPECT_GE(box.yMin, 0);
    EXPECT_LE(box.yMax, rowHeight);
    const auto look = pellimar::leaderboardRowLook(pellimar::globalLeaderboard[i], static_cast<int>(i) + 1, 0, "", std::nullopt);
    if (r.fits) {
      EXPECT_EQ(name->xScale(), look.nameWidthScale) << "a name that fits is drawn as before";
    } else {
      // The narrowing is bounded on both sides: the right end must lie less than 15 units short of
      // the row's edge, so shrinking too much fails as surely as running over.
      EXPECT_LT(name->xScale(), look.nameWidthScale);
      EXPECT_GT(box.xMax, rowWidth - 15) << "narrowed no more than it needs";
    }
    // Narrowing touches the width alone; the height scale stays at 0.5 for the system font and
    // 0.45 for the bitmap one.
    EXPECT_EQ(name->yScale(), look.systemFontName ? 0.5 : 0.45);
  }
}

// Answers that come after the visit ended draw nothing: the client still takes in the
// board and writes the level into stage 0, but the screen that asked is gone.
TEST_F(LeaderboardScreen, AnswersAfterTheVisitTouchNothingOfIt) {
  e().http().setWaitForAnswers(false);
  struct Row {
    const char* what;
    int boardDelayMs, levelDelayMs;
  };
  // With the late board the visit ends before a level is asked for; with the late level the board
  // has come and the level request is already out.
  const Row rows[] = {{"a late board", 300, 0}, {"a late level", 0, 300}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    FakeAnswer boardAnswer = FakeAnswer::json(pellimar_test::fakeBoardJson());
    FakeAnswer levelAnswer = FakeAnswer::json(pellimar_test::fakeLevelReplyJson());
    boardAnswer.delayMs = r.boardDelayMs;
    levelAnswer.delayMs = r.levelDelayMs;
    answerCommands([boardAnswer, levelAnswer](const RecordedRequest& q) {
      return q.param("Command") == "Games_GetLevel" ? levelAnswer : boardAnswer;
    });
    // The marker is written anew for each row, because stage 0 is global and a level taken in
    // during another row would still be there.
    pellimar::stages[0].level_text[1] = {"Test level"};
    const size_t levelsBefore = requestsFor("Games_GetLevel").size();
    lu::level_id = "*";
    e().scenes().gotoScene("leaderboard");
    // Left as soon as the request that comes late is out.
    const size_t want = levelsBefore + (r.levelDelayMs ? 1 : 0);
    ASSERT_TRUE(framesUntil([&] { return showing() && requestsFor("Games_GetLevel").size() == want; }));
    // Weak pointers watch the visit without keeping it alive; a pending request that held a strong
    // one would make the expiry checks below fail.
    std::weak_ptr<pellimar::LeaderboardState> visit = showing()->shared_from_this();
    std::weak_ptr<platform::Image> play = showing()->play;
    e().scenes().gotoScene("stand_in");
    frames(1);
    ASSERT_TRUE(visit.expired());
    ASSERT_TRUE(play.expired()) << "nothing of the visit stays to be drawn on";
    // Both answers are in once the level of the challenge has come or was never asked for.
    ASSERT_TRUE(framesUntil([&] { return lu::level_id == pellimar_test::kFakeChallengeId; })) << server_.requestCount();
    // The result is left unchecked: in the late-board row no level comes and the wait runs out
    // with the marker in place, while in the other the title arrives. The expectations after it
    // tell the two apart.
    framesUntil([&] { return pellimar::stages[0].level_text.at(1)[0] != "Test level"; }, 500);
    EXPECT_EQ(requestsFor("Games_GetLevel").size(), want) << "the screen that would ask is gone";
    EXPECT_EQ(pellimar::stages[0].level_text.at(1)[0], r.levelDelayMs ? pellimar_test::kFakeChallengeTitle : "Test level");
    EXPECT_EQ(e().scenes().currentName(), "stand_in");
  }
}

}  // namespace
