// The title screen: the column layout by the remote switches, popups blocking the
// controls, Play's choice of stage, the delayed wobble starters on leaving and the
// corner texts' contrast with the ground.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/layout.h"
#include "app/outside_services.h"
#include "online/leaderboard_utils.h"
#include "platform/alerts.h"
#include "platform/files.h"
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
  ASSERT_TRUE(platform::writeTextFileAtomic(platform::documentsPath("settings.txt"),
                                            "web_host=www.example\nsocial_page_url=http://social.example/p\n"));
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

TEST_F(TitleScreenTest, TweetCutsTheKeptTextAndReportsTheRefusal) {
  enter("title_screen");
  pellimar::lastTweetText = std::string(200, 'a');
  auto icon = image("btn_twitter_128x128.png");
  tap(icon->x(), icon->y());
  ASSERT_TRUE(pellimar::popupShowing);
  auto send = image("btn_tweet_365x128.png");
  ASSERT_TRUE(send);
  platform::Vec2 p = send->localToContent(0, 0);
  tap(p.x, p.y);
  EXPECT_FALSE(pellimar::popupShowing);
  // 140 minus the link suffix (a blank and no link here), " #Pellimar" and 7.
  EXPECT_EQ(pellimar::lastTweetText, std::string(140 - 1 - 10 - 7, 'a'));
  EXPECT_TRUE(showsText("Tweet failed"));
}

// Relative luminance of an sRGB pixel.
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
  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_TRUE(loaded);
  SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const double scale = img->w / pellimar::screenWidth;  // the capture covers the visible area
  for (auto& t : texts) {
    SCOPED_TRACE(t->text());
    platform::Bounds b = t->contentBounds();
    std::vector<double> lum;
    for (int y = static_cast<int>((b.yMin - pellimar::screenTop) * scale);
         y < static_cast<int>((b.yMax - pellimar::screenTop) * scale); ++y)
      for (int x = static_cast<int>((b.xMin - pellimar::screenLeft) * scale);
           x < static_cast<int>((b.xMax - pellimar::screenLeft) * scale); ++x)
        if (x >= 0 && y >= 0 && x < img->w && y < img->h)
          lum.push_back(luminance(static_cast<uint8_t*>(img->pixels) + y * img->pitch + x * 4));
    ASSERT_GT(lum.size(), 20u);
    std::sort(lum.begin(), lum.end());
    // The letters are the brightest pixels of their box; the ground around them the middle ones.
    const double letters = lum[lum.size() * 97 / 100], ground = lum[lum.size() / 2];
    EXPECT_GE((letters + 0.05) / (ground + 0.05), 3.0) << "letters " << letters << ", ground " << ground;
  }
  SDL_FreeSurface(img);
}

}  // namespace
