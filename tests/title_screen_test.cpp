// The title screen: the column layout by the remote switches, popups blocking the
// controls, Play's choice of stage, the delayed wobble starters on leaving, the tweet
// popup's text box and byte budget (also typed from a script), and the corner texts'
// contrast with the ground.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/layout.h"
#include "app/outside_services.h"
#include "online/leaderboard_utils.h"
#include "platform/alerts.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/scenes.h"
#include "platform/text_box.h"
#include "platform/timers.h"
#include "rgba_picture.h"
#include "screen_fixture.h"
#include "screens/title_screen.h"

namespace {

using pellimar_test::ScreenTest;

class TitleScreenTest : public ScreenTest {
 protected:
  std::shared_ptr<platform::Image> play() { return image("btn_play_121x48_2x.png"); }
  std::shared_ptr<platform::Image> online() { return image("btn_online_challenge_188x41_2x.png"); }
  std::shared_ptr<platform::Image> rate() { return image("btn_rate_this_125x41_2x.png"); }
  std::shared_ptr<platform::Image> more() { return image("btn_more_apps_125x41_2x.png"); }
  std::shared_ptr<platform::Group> logo() {
    for (auto& g : all<platform::Group>())
      if (g->name == "logo") return g;
    return nullptr;
  }
};

TEST_F(TitleScreenTest, ColumnLayoutFollowsTheShownButtons) {
  struct Row {
    bool rate, more;
    double logo, play, online, rateY, moreY;  // 0: not shown
  };
  const Row rows[] = {
      {true, true, 190, 290, 344, 394, 444},
      {true, false, 200, 310, 374, 434, 0},
      {false, true, 200, 310, 374, 0, 434},
      {false, false, 210, 330, 404, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "rate " << r.rate << ", more apps " << r.more);
    pellimar::_showRateThis = r.rate;
    pellimar::_showMoreApps = r.more;
    enter("title_screen");
    ASSERT_TRUE(logo() && play() && online());
    EXPECT_DOUBLE_EQ(logo()->y(), r.logo);
    EXPECT_DOUBLE_EQ(play()->y(), r.play);
    EXPECT_DOUBLE_EQ(online()->y(), r.online);
    for (auto& [img, y] : {std::pair{rate(), r.rateY}, std::pair{more(), r.moreY}}) {
      if (y == 0) {
        EXPECT_EQ(img, nullptr);
      } else {
        ASSERT_NE(img, nullptr);
        EXPECT_DOUBLE_EQ(img->y(), y);
        EXPECT_DOUBLE_EQ(img->x(), pellimar::_W2);
      }
    }
    // A starter is filed only for a button that is shown.
    EXPECT_EQ(pellimar::timerStash.count("rate_btn"), r.rate ? 1u : 0u);
    EXPECT_EQ(pellimar::timerStash.count("other_btn"), r.more ? 1u : 0u);
    runMs(2000);  // every starter due, none touching a missing button
    enter("stand_in");
  }
}

TEST_F(TitleScreenTest, OpenPopupBlocksTheControlsButNotTheMusicSwitch) {
  // With hosts set, a press that got through would open a page.
  ASSERT_TRUE(pellimar_test::writeSettings("web_host=www.example\nsocial_page_url=http://social.example/p\n"));
  enter("title_screen");
  auto on = online();
  ASSERT_TRUE(on);
  tap(on->x(), on->y());
  runMs(200);
  ASSERT_TRUE(pellimar::popupShowing);
  EXPECT_EQ(images("level_select/popup_base_200x200.png").size(), 1u);

  size_t urls = platform::openedURLs().size();
  // Play lies under the panel's text, the others outside the panel.
  for (auto& b : {play(), rate(), more(), image("btn_twitter_128x128.png"), image("btn_facebook_128x128.png")}) {
    ASSERT_TRUE(b);
    tap(b->x(), b->y());
  }
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "title_screen");
  EXPECT_EQ(platform::openedURLs().size(), urls);
  EXPECT_EQ(images("level_select/popup_base_200x200.png").size(), 1u) << "no second popup";

  bool music = pellimar::savedData.play_music;
  auto sw = image(music ? "btn_music_enabled_45x48_2x.png" : "btn_music_disabled_45x48_2x.png");
  ASSERT_TRUE(sw);
  tap(sw->x(), sw->y());
  EXPECT_NE(pellimar::savedData.play_music, music);
  EXPECT_TRUE(image(music ? "btn_music_disabled_45x48_2x.png" : "btn_music_enabled_45x48_2x.png"));
  auto saved = platform::readTextFile(h_->dir().file("data.txt"));
  ASSERT_TRUE(saved);
  EXPECT_NE(saved->find(music ? "play_music=false" : "play_music=true"), std::string::npos);

  // Closing the popup gives the controls back.
  auto close = image("level_select/popup_close_button_68x72.png");
  ASSERT_TRUE(close);
  platform::Vec2 c = close->localToContent(0, 0);
  tap(c.x, c.y);
  EXPECT_FALSE(pellimar::popupShowing);
  runMs(300);
  EXPECT_TRUE(images("level_select/popup_base_200x200.png").empty());
  tap(play()->x(), play()->y());
  runMs(400);
  EXPECT_EQ(e().scenes().currentName(), "level_select");
}

// The social icon opens the page its setting names, and only a plain web page.
TEST_F(TitleScreenTest, SocialIconOpensOnlyAWebPage) {
  struct Row {
    const char* setting;
    bool opened;
  };
  const Row rows[] = {
      {"https://social.example/pellimar", true},
      {"http://social.example/p?x=1", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"social.example/p", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setting);
    ASSERT_TRUE(pellimar_test::writeSettings(std::string("social_page_url=") + r.setting + "\n"));
    enter("title_screen");
    auto icon = image("btn_facebook_128x128.png");
    ASSERT_TRUE(icon);
    const size_t before = platform::openedURLs().size();
    auto presses = [this] { return std::count(serviceLog_.calls.begin(), serviceLog_.calls.end(), "analytics FB Button"); };
    const auto pressed = presses();
    tap(icon->x(), icon->y());
    EXPECT_EQ(presses(), pressed + 1) << "the press counts whatever the setting";
    ASSERT_EQ(platform::openedURLs().size(), before + (r.opened ? 1 : 0));
    if (r.opened) {
      EXPECT_EQ(platform::openedURLs().back(), r.setting);
    }
    enter("stand_in");
  }
}

TEST_F(TitleScreenTest, PlayOpensTheMapAtTheLastStagePlayedOrStageOne) {
  pellimar::_playtomic_enabled = true;
  struct Row {
    double lastStage;
    int stage;
  };
  // A hand-edited record may hold any number: it is brought into the stages before use.
  for (const Row& r : {Row{0, 1}, Row{3, 3}, Row{99, 6}, Row{1e300, 6}, Row{-1e300, 1}}) {
    SCOPED_TRACE(r.lastStage);
    pellimar::savedData.last_stage_played = r.lastStage;
    pellimar::_current_stage = 0;
    enter("title_screen");
    tap(play()->x(), play()->y());
    EXPECT_EQ(pellimar::_current_stage, r.stage);
    runMs(400);
    EXPECT_EQ(e().scenes().currentName(), "level_select");
  }
  EXPECT_EQ(std::count(serviceLog_.calls.begin(), serviceLog_.calls.end(), "playtomic Play"), 1) << "once per run";
}

TEST_F(TitleScreenTest, LeavingEarlyCancelsTheWobbleStarters) {
  enter("title_screen");
  std::vector<platform::TimerHandle> starters;
  for (const char* name : {"online_challenge", "rate_btn", "other_btn"}) {
    ASSERT_EQ(pellimar::timerStash.count(name), 1u) << name;
    starters.push_back(pellimar::timerStash[name]);
  }
  // Entered 400 ms ago: leave before the first starter is due.
  e().scenes().gotoScene("stand_in");
  e().frame();
  ASSERT_EQ(e().scenes().currentName(), "stand_in");
  EXPECT_TRUE(pellimar::timerStash.empty());
  EXPECT_FALSE(pellimar::popupShowing);
  runMs(2500);
  for (auto& t : starters) {
    EXPECT_FALSE(t.active());
    EXPECT_EQ(t.count(), 0) << "a starter fired after the title was left";
  }
}

TEST_F(TitleScreenTest, TweetPopupEditsTheKeptTextAndCutsItToTheBudget) {
  using K = platform::EditKey;
  // One edit of the box: typed text, or a key when text is empty.
  struct Edit {
    std::string text;
    K key = K::Return;
  };
  struct Row {
    const char* what;
    std::string kept;  // lastTweetText when the popup opens
    std::vector<Edit> edits;
    bool tweet;        // press Tweet, else Close
    std::string after;  // lastTweetText afterwards, and what the box shows next time
  };
  // 140 minus the link suffix (a blank and no link here), " #Pellimar" and 7.
  const size_t budget = 140 - 1 - 10 - 7;
  const Row rows[] = {
      {"typing after the kept text", "Hi", {{" th\xC3\xA9re"}}, true, "Hi th\xC3\xA9re"},
      {"backspace takes a whole character", "", {{"caf\xE2\x82\xAC"}, {"", K::Backspace}, {"e"}}, true, "cafe"},
      {"a line break", "", {{"one"}, {"", K::Return}, {"two"}}, true, "one\ntwo"},
      {"the cut falls before a character it would split", std::string(budget - 1, 'a') + "\xC3\xA9", {}, true,
       std::string(budget - 1, 'a')},
      {"a text within the budget stays whole", std::string(budget - 2, 'a') + "\xC3\xA9", {}, true,
       std::string(budget - 2, 'a') + "\xC3\xA9"},
      {"close keeps the previous text", "before", {{" and after"}}, false, "before"},
  };
  enter("title_screen");
  auto icon = image("btn_twitter_128x128.png");
  ASSERT_TRUE(icon);
  auto openPopup = [&] {
    tap(icon->x(), icon->y());
    auto boxes = all<platform::TextBox>();
    return boxes.size() == 1 ? boxes[0] : nullptr;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    pellimar::lastTweetText = r.kept;
    auto box = openPopup();
    ASSERT_TRUE(box);
    ASSERT_TRUE(pellimar::popupShowing);
    EXPECT_EQ(box->text(), r.kept);
    platform::Vec2 at = box->localToContent(0, 0);
    tap(at.x, at.y);
    for (const Edit& edit : r.edits) {
      if (edit.text.empty()) ASSERT_TRUE(e().input().dispatchEditKey(edit.key));
      else ASSERT_TRUE(e().input().dispatchTextInput(edit.text));
    }
    auto button = image(r.tweet ? "btn_tweet_365x128.png" : "level_select/popup_close_button_68x72.png");
    ASSERT_TRUE(button);
    platform::Vec2 p = button->localToContent(0, 0);
    tap(p.x, p.y);
    EXPECT_FALSE(pellimar::popupShowing);
    EXPECT_TRUE(all<platform::TextBox>().empty()) << "the box goes with the popup";
    EXPECT_FALSE(SDL_IsTextInputActive()) << "and so does the typing";
    EXPECT_EQ(pellimar::lastTweetText, r.after);
    // No microblog settings in this run: the post fails, and says so.
    if (r.tweet) {
      EXPECT_TRUE(showsText("Tweet failed"));
    }
    auto again = openPopup();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), r.after);
    auto close = image("level_select/popup_close_button_68x72.png");
    ASSERT_TRUE(close);
    platform::Vec2 c = close->localToContent(0, 0);
    tap(c.x, c.y);
    ASSERT_FALSE(pellimar::popupShowing);
  }
}

// Relative luminance of an sRGB pixel.
double luminance(const uint8_t* p);

// Dark pixels (the letters) inside a rectangle of content units in a screenshot of the
// default 640 x 960 screen.
int darkPixels(const std::string& png, double x0, double y0, double x1, double y1) {
  pellimar_test::RgbaPicture img(png);
  if (!img.ok()) return -1;
  const double scale = img.width() / 320.0;
  int n = 0;
  for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale) && y < img.height(); ++y)
    for (int x = static_cast<int>(x0 * scale); x < static_cast<int>(x1 * scale) && x < img.width(); ++x)
      n += luminance(img.at(x, y)) < 0.2;
  return n;
}

TEST(TitleScreenRun, AScriptTypesIntoTheTweetPopup) {
  pellimar_test::TempDir dir;
  // The bird icon, then the box in the popup, then two lines of text.
  pellimar_test::writeFile(dir.file("tweet.txt"),
                           "1500 touch began 25 70\n1550 touch ended 25 70\n1700 shot " + dir.file("empty.png") +
                               "\n1800 touch began 160 218\n1850 touch ended 160 218\n"
                               "1900 text Off to level 2 #Pellimar ~ caf\xC3\xA9\\nsecond line\n2000 shot " +
                               dir.file("typed.png") + "\n2100 quit\n");
  auto run = pellimar_test::runGame(dir, {"--headless", "--userdir", dir.path(), "--script", dir.file("tweet.txt")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("no text box has the focus"), std::string::npos) << run.err;
  // Inside the box's frame: white before typing, two lines of letters after.
  const int before = darkPixels(dir.file("empty.png"), 40, 186, 280, 250);
  const int after = darkPixels(dir.file("typed.png"), 40, 186, 280, 250);
  ASSERT_GE(before, 0);
  EXPECT_LT(before, 10);
  EXPECT_GT(after, 400);
}

double luminance(const uint8_t* p) {
  auto lin = [](uint8_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

TEST_F(TitleScreenTest, CornerTextsStandOutFromTheGround) {
  enter("title_screen");
  std::vector<std::shared_ptr<platform::Text>> texts = all<platform::Text>();
  ASSERT_EQ(texts.size(), 2u) << "the version and the device";
  ASSERT_TRUE(texts[0]->parent());
  const std::string shot = h_->dir().file("title.png");
  ASSERT_TRUE(e().captureToFile(*texts[0]->parent(), shot));
  pellimar_test::RgbaPicture img(shot);
  ASSERT_TRUE(img.ok());
  const double scale = img.width() / pellimar::screenWidth;  // the capture covers the visible area
  for (auto& t : texts) {
    SCOPED_TRACE(t->text());
    platform::Bounds b = t->contentBounds();
    std::vector<double> lum;
    for (int y = static_cast<int>((b.yMin - pellimar::screenTop) * scale);
         y < static_cast<int>((b.yMax - pellimar::screenTop) * scale); ++y)
      for (int x = static_cast<int>((b.xMin - pellimar::screenLeft) * scale);
           x < static_cast<int>((b.xMax - pellimar::screenLeft) * scale); ++x)
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) lum.push_back(luminance(img.at(x, y)));
    ASSERT_GT(lum.size(), 20u);
    std::sort(lum.begin(), lum.end());
    // The letters are the brightest pixels of their box; the ground around them the middle ones.
    const double letters = lum[lum.size() * 97 / 100], ground = lum[lum.size() / 2];
    EXPECT_GE((letters + 0.05) / (ground + 0.05), 3.0) << "letters " << letters << ", ground " << ground;
  }
}

}  // namespace
