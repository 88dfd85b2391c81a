/*
 * Shows the title screen: an animated backdrop, a pulsing logo, the main buttons and the social
 * icons with their popups. entered builds everything in one group and then inserts it; the buttons
 * start other scenes, open a popup or call outside services. popupShowing links the two layers:
 * popups set it, and the main buttons and icons refuse touches until it clears. Delayed and
 * repeating timers are filed in a stash, which exited cancels before emptying the view. The tweet
 * text outlives the screen, so a later visit offers it again.
 */
#include "screens/title_screen.h"

#include <cstdio>

#include "app/buttons.h"
#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_ad_chance.h"
#include "app/utils_images.h"
#include "app/utils_message.h"
#include "app/utils_pulses.h"
#include "app/utils_server.h"
#include "levels/stages.h"
#include "online/fb_utils.h"
#include "online/leaderboard_utils.h"
#include "online/microblog.h"
#include "online/remote_settings.h"
#include "online/social_settings.h"
#include "platform/alerts.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/text_box.h"
#include "platform/timers.h"
#include "platform/utf8.h"
#include "screens/screen_widgets.h"

namespace pellimar {

using namespace platform;

// Kept outside the scene so that the text returns when the tweet popup is opened again. Only
// pressing Tweet stores the box's text; closing the popup leaves this as it was.
std::string lastTweetText;

namespace {

Engine& engine() { return Engine::get(); }

// Far more than a post can carry (the cut comes when Tweet is pressed); it only keeps a
// huge paste from filling the box.
constexpr size_t kTweetBoxMaxBytes = 1024;

// The main buttons and the icons ignore touches while a popup is open.
PressOptions mainButtonPress() {
  PressOptions o;
  o.blocked = [] { return popupShowing; };
  return o;
}

// Has no blocked test, unlike mainButtonPress: popupShowing is true as long as a popup is up, so
// its own buttons would never respond.
PressOptions popupButtonPress() {
  PressOptions o;
  o.clickOnPress = true;
  return o;
}

// Returns null when the image could not be made; the helpers below accept that, so a missing
// picture costs just itself.
std::shared_ptr<Image> picture(Group& parent, const std::string& file, double w, double h, double x, double y) {
  auto img = utils::newImageRect(parent, file, w, h);
  if (img) img->setPosition(x, y);
  return img;
}

// Fades between two alphas by way of the general pulse. Both scales are pinned at 1, otherwise the
// object would grow and shrink as well.
void pulseAlpha(const ObjectPtr& obj, double up, double upMs, double down, double downMs) {
  if (!obj) return;
  auto& o = utils::pulseOptions(obj);
  o.alphaBigger = up;
  o.pulseTimeBigger = upMs;
  o.alphaSmaller = down;
  o.pulseTimeSmaller = downMs;
  o.scaleBigger = o.scaleSmaller = 1;
  utils::pulseToBigger(obj);
}

// The endless tilt: rests at -3 degrees, swings to +3 and back every 1800 ms.
void startWobble(const std::shared_ptr<Image>& b) {
  // Null stands for a picture that was not made; isRemoved matters for the delayed starts, where
  // the button may have left the screen in the meantime.
  if (!b || b->isRemoved()) return;
  auto& o = utils::pulseOptions(b);
  o.origX = b->x();
  o.origY = b->y();
  o.origRotation = -3;
  o.rotDiff1 = 0;
  o.rotDiff2 = 6;
  o.delay2 = 1800;
  utils::pulseMove1(b);
}

// Turns the icon a full 360 degrees between rests, so it looks the same at both ends of the move.
// Different delay1 values, 300 and 600 in entered, keep the two icons from spinning together.
void spinIcon(const std::shared_ptr<Image>& b, double delay1) {
  if (!b) return;
  auto& o = utils::pulseOptions(b);
  o.origX = b->x();
  o.origY = b->y();
  o.origRotation = 0;
  o.rotDiff1 = 0;
  o.rotDiff2 = 360;
  o.delay1 = delay1;
  o.delay2 = 3000;
  o.pulseTime1 = o.pulseTime2 = 500;
  utils::pulseMove1(b);
}

void twitterSuccess() {
  utils::simple_message_show("Tweet posted", 2000, "green");
  logEventBoth("Tweet posted");
}
void twitterCancel() {
  utils::simple_message_show("Tweet canceled", 2000, "yellow");
  logEventBoth("Tweet canceled");
}
void twitterFailed() {
  utils::simple_message_show("Tweet failed", 2000, "red");
  logEventBoth("Tweet failed");
}

void buildBackdrop(Group& g) {
  screens::buildSunriseBackdrop(g);
  pulseAlpha(picture(g, "title_screen/ground_sparkles_320x160_2x.png", screenWidth, 160, centerX, screenBottom - 80),
             1, 600, 0.1, 2000);

  // fileH is the picture's height at a file width of 320, from which the shown height follows;
  // xDiff1 and xDiff2 are the two ends of the drift, counted from x.
  struct Cloud {
    const char* file;
    double fileH, w, alpha, x, y, xDiff1, xDiff2, legMs;
  };
  static const Cloud clouds[6] = {
      {"cloud1_320x114.png", 114, 250, 0.9, 60, 70, 300, -200, 50000},
      {"cloud2_320x121.png", 121, 120, 0.7, 260, 130, -250, 100, 30000},
      {"cloud3_320x132.png", 132, 180, 0.8, 120, 215, 250, -150, 40000},
      {"cloud1_320x114.png", 114, 100, 0.6, 220, 30, -200, 150, 16000},
      {"cloud2_320x121.png", 121, 200, 0.95, 300, 260, -250, 50, 45000},
      {"cloud3_320x132.png", 132, 140, 0.75, 20, 160, 500, -100, 24000},
  };
  for (const Cloud& c : clouds) {
    // The height keeps the picture's proportions: the first cloud is 250 wide, so 250 * 114 / 320
    // gives about 89.
    auto img = picture(g, std::string("title_screen/") + c.file, c.w, c.w * c.fileH / 320, c.x, screenTop + c.y);
    if (!img) continue;
    img->setAlpha(c.alpha);
    auto& o = utils::pulseOptions(img);
    o.origX = img->x();
    o.origY = img->y();
    // The first cloud starts at 60 and drifts between 360 and -140, taking 50 seconds for each
    // leg.
    o.xDiff1 = c.xDiff1;
    o.xDiff2 = c.xDiff2;
    o.pulseTime1 = o.pulseTime2 = c.legMs;
    utils::pulseMove1(img);
  }

  // The triplet and its sparkle share a group, so the sparkle can fade on its own while both bob
  // up and down together.
  auto jewels = make<Group>();
  g.insert(jewels);
  picture(*jewels, "title_screen/jewel_triplet_130x120_2x.png", 130, 120, 0, 0);
  pulseAlpha(picture(*jewels, "title_screen/jewel_triplet_sparkle_115x84_2x.png", 115, 84, 0, 0), 1, 500, 0.5, 700);
  jewels->setPosition(_W2, screenTop + 62);
  auto& jo = utils::pulseOptions(jewels);
  jo.origX = jewels->x();
  jo.origY = jewels->y();
  jo.yDiff1 = -1;
  jo.yDiff2 = 1;
  utils::pulseMove1(jewels);
}

void buildLogo(Group& g, double y) {
  auto logo = make<Group>();
  logo->name = "logo";
  g.insert(logo);
  picture(*logo, "title_screen/pellimar_logo_263x168_2x.png", 263, 168, 0, 0);
  pulseAlpha(picture(*logo, "title_screen/sarnovo_logo_sparkle_169x97_2x.png", 169, 97, 0, 0), 1, 600, 0, 800);
  logo->setPosition(_W2, y);
  // The scale pulse belongs to the group and the alpha pulse to the sparkle inside; each object
  // has its own options, so the two run at different paces.
  auto& o = utils::pulseOptions(logo);
  o.scaleBigger = 1.075;
  o.pulseTimeBigger = 900;
  o.scaleSmaller = 1;
  o.pulseTimeSmaller = 1200;
  utils::pulseToBigger(logo);
}

std::shared_ptr<Image> mainButton(Group& g, const std::string& file, double w, double h, double y,
                                  std::function<void(TouchEvent&)> act) {
  auto b = picture(g, file, w, h, _W2, y);
  if (!b) return b;
  // Matches the resting angle of startWobble, so a button whose wobble starts late does not jump
  // when it begins.
  b->setRotation(-3);
  makePressable(b, std::move(act), mainButtonPress());
  return b;
}

// Files a delayed wobble start; a button that is not shown gets none.
void wobbleLater(const std::string& name, double delayMs, const std::shared_ptr<Image>& b) {
  if (!b) return;
  // The timer may fire after the button is gone; a weak pointer neither keeps it alive nor touches
  // it then.
  std::weak_ptr<Image> weak = b;
  timerStash[name] = engine().timers().performWithDelay(delayMs, [weak] {
    if (auto s = weak.lock()) startWobble(s);
  });
}

void onPlay(TouchEvent&) {
  // Logs just the first press; the flag stays set, so coming back to this screen and pressing
  // again adds no event.
  if (!_playtomic_called_play) {
    logGameEvent("Play");
    _playtomic_called_play = true;
  }
  long long last = wholeWithin(savedData.last_stage_played, 0, stagesLength());
  // A result of 0 becomes stage 1, since the map's pages start at 1 and its scrollToPlayableStage
  // ignores lower values.
  _current_stage = last > 0 ? static_cast<int>(last) : 1;
  engine().scenes().gotoScene("level_select", 250);
}


// A small faint text in a bottom corner, on a dark strip so that it reads on the ground.
void cornerText(Group& g, const std::string& text, bool left) {
  auto t = make<Text>(text, FONT, 8);
  t->setAlpha(0.6);
  // Positions are centres, so half the width is added to the margin: a text 60 wide in the left
  // corner is centred 34 from the edge.
  const double x = left ? screenLeft + 4 + t->width() / 2 : screenRight - 4 - t->width() / 2;
  auto strip = make<RectShape>(t->width() + 4, t->height() + 2);
  strip->setFill({0, 0, 0, 0.6});
  strip->setPosition(x, screenBottom - 8);
  // Inserted before the text, so it lies behind it and shows 2 on each side.
  g.insert(strip);
  t->setPosition(x, screenBottom - 8);
  g.insert(t);
}

void buildVersionTexts(Group& g) {
  char version[32];
  std::snprintf(version, sizeof version, "v%g", APP_VERSION);
  cornerText(g, version, true);
  cornerText(g, _MODEL + " (" + std::to_string(_FPS) + ")", false);
}

}  // namespace

// Gives the vertical places of the logo and buttons, spreading them out when the optional ones are
// hidden. Each missing button adds 10 to shift, and items further down take more of it. With all
// four, shift is 0 and the places are 190, 290, 344, 394 and 444; with neither option it is 20,
// giving 210, 330 and 404. A hidden button gets 0, which callers must not use as a place.
TitleLayout titleLayout(bool showRate, bool showMore) {
  int n = 2 + (showRate ? 1 : 0) + (showMore ? 1 : 0);
  double shift = (4 - n) * 10;
  TitleLayout l{};
  l.logo = 190 + shift;
  l.play = 290 + 2 * shift;
  l.online = 344 + 3 * shift;
  l.rate = showRate ? 394 + 4 * shift : 0;
  // With both options shown, shift is 0 and More sits at 444. Alone, it takes the place Rate would
  // have had: 394 + 4 * 10 = 434.
  l.more = showMore ? (showRate ? 444 : 394 + 4 * shift) : 0;
  return l;
}

void TitleScreenScene::entered(Group& view) {
  // The microblog module loads with the title screen's first showing.
  Twitter::load();
  engine().scenes().purgeOthers();
  showing_ = true;
  // The group is filled while still detached and inserted at the end, so the screen appears in one
  // piece.
  auto g = make<Group>();
  buildBackdrop(*g);
  TitleLayout l = titleLayout(_showRateThis, _showMoreApps);
  buildLogo(*g, l.logo);

  auto play = mainButton(*g, "btn_play_121x48_2x.png", 121, 48, l.play, onPlay);
  auto online = mainButton(*g, "btn_online_challenge_188x41_2x.png", 188, 41, l.online, [this](TouchEvent& t) {
    logEventBoth("Online Challenge Button");
    // Without a login the button offers the login popup instead of the board; the simulator skips
    // that step.
    if (fb_utils::IsLoggedIn() || engine().device().simulator) {
      leaderboard_utils::level_id = "*";
      engine().scenes().gotoScene("leaderboard", 250);
    } else {
      newChallengeLoginPopup(t.x, t.y);
    }
  });
  // Both stay null when their option is off, and wobbleLater then files no timer for them.
  std::shared_ptr<Image> rate, more;
  if (_showRateThis)
    rate = mainButton(*g, "btn_rate_this_125x41_2x.png", 125, 41, l.rate, [](TouchEvent&) {
      logEventBoth("Rate Button");
      utils::rateApp();
      utils::revmob_show_chance(revmob_chance_ratethis);
    });
  if (_showMoreApps)
    more = mainButton(*g, "btn_more_apps_125x41_2x.png", 125, 41, l.more, [](TouchEvent&) {
      logEventBoth("Other Apps Button");
      utils::moreApps();
      utils::revmob_show_chance(revmob_chance_moreapps);
    });
  // Play wobbles at once and the others follow at steps of 600 ms, so the buttons sway out of
  // step.
  startWobble(play);
  wobbleLater("online_challenge", 600, online);
  wobbleLater("rate_btn", 1200, rate);
  wobbleLater("other_btn", 1800, more);

  auto social = picture(*g, "btn_facebook_128x128.png", 32, 32, screenLeft + 25, screenTop + 25);
  makePressable(social, [](TouchEvent&) {
    logEventBoth("FB Button");
    std::string url = readSocialSettings().pageAddress;
    // Without a page address the press is logged but opens nothing.
    if (!url.empty()) platform::openURL(url);
  }, mainButtonPress());
  spinIcon(social, 300);
  auto micro = picture(*g, "btn_twitter_128x128.png", 32, 32, screenLeft + 25, screenTop + 25 + 45);
  makePressable(micro, [this](TouchEvent&) {
    logEventBoth("Twitter Button");
    newTweetPopup();
  }, mainButtonPress());
  spinIcon(micro, 600);

  screens::drawMusicButton(*g, true);
  buildVersionTexts(*g);
  view.insert(g);

  // No timer is made unless the chance is set and above zero. It sits in the stash, so it ends
  // with the visit.
  if (revmob_chance_home_timer.value_or(0) > 0)
    timerStash["revmob_home"] =
        engine().timers().performWithDelay(2000, [] { utils::revmob_show_chance(revmob_chance_home_timer); }, 0);
  fb_utils::StartupLogin();
}

void TitleScreenScene::exited(Group& view) {
  // Comes before the view is emptied, so no timer or pulse acts on objects being removed.
  cancelAllStashed();
  while (view.numChildren() > 0) view.child(0)->removeSelf();
  popupShowing = false;
  // From here both popup builders return null, so a late call cannot open a popup over the next
  // scene.
  showing_ = false;
}

std::shared_ptr<Group> TitleScreenScene::newChallengeLoginPopup(double touchX, double touchY) {
  if (!showing_ || !view()) return nullptr;
  return screens::newLoginPopup(*view(), "Online Challenge!",
                                "Get a free new level every day, and play with friends and others around the world "
                                "in a daily Facebook tournament. Login and play now!",
                                touchX, touchY, [](bool showing) { popupShowing = showing; }, [] {
                                  _repeating_last_level = false;
                                  fb_utils::LoginOnly();
                                });
}

// Puts the post together and shortens only the user's own words, so hashtag and link survive
// whole. The hashtag with its space takes 10 bytes, and 7 more are held back; a link of 20 plus
// its space then leaves 140 - 21 - 10 - 7 = 102 bytes of text. The shortened text is written back
// to lastTweetText, so the popup next shows what was really used.
std::string prepareTweetStatus() {
  const std::string hashtag = " #Pellimar";
  const std::string link = " " + setting("social_short_link");
  long budget = 140 - static_cast<long>(link.size()) - static_cast<long>(hashtag.size()) - 7;
  // A very long link would make the budget negative, which turns into a huge size in the cast
  // below and would cut nothing.
  if (budget < 0) budget = 0;
  // Cut on a whole character: half of one would be no text at all to the service.
  lastTweetText = std::string(utf8Truncate(lastTweetText, static_cast<size_t>(budget)));
  return lastTweetText + hashtag + link;
}

std::shared_ptr<Group> TitleScreenScene::newTweetPopup() {
  if (!showing_ || !view()) return nullptr;
  // Blocks the main buttons and icons; both of the popup's buttons clear it again.
  popupShowing = true;
  const double w = 290, h = 170;
  screens::Panel panel = screens::newPanel(w, h);
  auto g = panel.group;
  auto box = make<TextBox>(w - 40, 70, FONT, 13);
  box->name = "tweet_text";
  box->setMaxBytes(kTweetBoxMaxBytes);
  box->setText(lastTweetText);
  box->setY(-22);
  g->insert(box);
  auto send = utils::newImageRect(*g, "btn_tweet_365x128.png", 365.0 / 3, 128.0 / 3);
  if (send) send->setY(h / 2 - 35);
  g->setPosition(_W2, _H2);
  view()->insert(g);
  // The callbacks belong to children of this group, so strong pointers to the group or the box
  // would keep the popup alive after its removal.
  std::weak_ptr<Group> weak = g;
  std::weak_ptr<TextBox> weakBox = box;
  makePressable(panel.close, [weak](TouchEvent&) {
    if (auto p = weak.lock()) p->removeSelf();
    popupShowing = false;
  }, popupButtonPress());
  makePressable(send, [weak, weakBox](TouchEvent&) {
    // The text is read while the box still exists, since removing the panel may destroy it;
    // prepareTweetStatus then works on the stored copy.
    if (auto b = weakBox.lock()) lastTweetText = b->text();
    if (auto p = weak.lock()) p->removeSelf();
    popupShowing = false;
    std::string status = prepareTweetStatus();
    Twitter::tweet(microblog_callbacks{twitterSuccess, twitterCancel, twitterFailed}, status);
  }, popupButtonPress());
  return g;
}

}  // namespace pellimar
