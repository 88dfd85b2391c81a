/*
 * Shows one leaderboard per visit and fills it as server answers arrive. Entering the scene makes
 * a fresh state object, which requests the board and then lays out the screen with blank rows and
 * faint buttons. The board's reply stores the lists, titles the screen and refills the table. For
 * an online challenge a second reply, with the level, is needed before Invite and Play wake. Rows
 * are drawn on demand by the table and ask for pictures as they appear; a shared count of
 * outstanding downloads decides when to redraw. Callbacks hold the state weakly and check whether
 * the visit has ended.
 */
#include "screens/leaderboard_scene.h"

#include "app/buttons.h"
#include "app/constants.h"
#include "app/device_profile.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/utils_message.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "online/fb_utils.h"
#include "online/leaderboard_utils.h"
#include "online/profile_pictures.h"
#include "online/ways_back.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "platform/timers.h"
#include "screens/leaderboard_rows.h"
#include "screens/screen_widgets.h"

namespace pellimar {

using namespace platform;
namespace lu = leaderboard_utils;

// These keep the previous visit's contents until a new reply overwrites them, so drawing is gated
// by boardShown_, not by whether the lists are empty.
std::vector<leaderboard_entry> globalLeaderboard, friendsLeaderboard;
int selectedTab = 0;

namespace {

Engine& engine() { return Engine::get(); }

constexpr double kRowHeight = 75;
constexpr double kTableWidth = 300, kTableTop = 115;
// Must stay different from 1: a button's alpha is also its enabled flag, and the touch check
// accepts only exactly 1.
constexpr double kInertAlpha = 0.4;
constexpr double kSubtitleScale = 0.4;
constexpr double kPictureBox = 52;
// Kept clear between a name and the row's right edge.
constexpr double kNameMargin = 6;
constexpr const char* kChallengeMessage = "Can you beat my high scores in Pellimar?";

Color rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// A text whose top centre stays where it was put, whatever it says.
void setTopCentredText(BitmapText& t, const std::string& text, double y) {
  t.setText(text);
  t.setReferencePoint(RefPoint::TopCenter);
  t.setPosition(_W2, y);
}

std::shared_ptr<BitmapText> topCentredText(Group& parent, const char* font, const std::string& text,
                                           const char* colour, double scale, double y,
                                           const BitmapTextOptions& opts = {}) {
  auto t = utils::newText(parent, font, text, colour, scale, _W2, y, opts);
  setTopCentredText(*t, text, y);
  return t;
}

BitmapTextOptions leftAligned() {
  BitmapTextOptions o;
  o.align = "LEFT";
  return o;
}

// A name that would pass the row's right edge at its width scale is narrowed until it
// ends short of it: the system font is much wider than the bitmap one.
void fitNameToRow(DisplayObject& name, double left, double widthScale, double heightScale, double rowWidth) {
  // Only the horizontal scale gives way; the height is kept so names line up. In a row 300 wide
  // with left at 96, room is 198. A name 600 wide at scale 0.45 would take 270, so it gets 0.45 *
  // 198 / 270 = 0.33 and ends exactly at the margin.
  const double room = rowWidth - kNameMargin - left;
  const double width = name.localBounds().width() * widthScale;
  name.setScale(width > room ? widthScale * room / width : widthScale, heightScale);
}

}  // namespace

// Each step leaves the buttons at the bottom clear. At a height of 510 the table is 330 and ends
// 445 below the top, while Play, 48 high and centred 31 above the bottom, begins at 455. The
// limits are exclusive, so 530 itself already gives 350.
double leaderboardTableHeight(double h) {
  if (h < 510) return 300;
  if (h < 530) return 330;
  if (h < 565) return 350;
  return 385;
}

LeaderboardState::LeaderboardState(GroupPtr view) : view_(std::move(view)) {}

// The object must already be owned by a shared_ptr, or weak_from_this yields an empty pointer and
// the reply is dropped. The callback is set before the request goes out. The reply handler writes
// to the title that build creates, so it has to run after build.
void LeaderboardState::enter() {
  lu::callback_getLeaderboard = [weak = weak_from_this()] {
    if (auto s = weak.lock()) s->onBoardReply();
  };
  lu::getLeaderboard();
  build();
}

// Buttons may be null, as their images can fail to load; callers rely on that being accepted here.
void LeaderboardState::setActive(const std::shared_ptr<Image>& button, bool active) {
  if (button) button->setAlpha(active ? 1 : kInertAlpha);
}

void LeaderboardState::build() {
  auto backdrop = make<Group>();
  screens::buildSunriseBackdrop(*backdrop);
  view_->insert(backdrop);

  std::weak_ptr<LeaderboardState> weak = weak_from_this();
  // Inert buttons (drawn faint) and every button under a popup ignore touches.
  auto whileActive = [](std::weak_ptr<Image> b) {
    // The button is captured weakly because this check is attached to that same button; a strong
    // pointer would let it keep itself alive.
    return [b] {
      auto button = b.lock();
      return popupShowing || !button || button->alpha() != 1;
    };
  };

  back = utils::newImageRect(*view_, "btn_back_45x48_2x.png", 33.75, 36);
  if (back) {
    back->setPosition(screenLeft + 25, screenTop + 25);
    PressOptions o;
    o.clickOnPress = true;
    o.blocked = [] { return popupShowing; };
    // At once, with no fade.
    makePressable(back, [](TouchEvent&) {
      if (lu::online_challenge)
        goBackToHome(0);
      else
        goBackToMap(0);
    }, o);
  }

  auto tab = [&](const char* file, double dx, int which) {
    auto b = utils::newImageRect(*view_, file, 86, 38);
    if (!b) return b;
    b->setPosition(_W2 + dx, screenTop + 25);
    PressOptions o;
    o.blocked = whileActive(b);
    makePressable(b, [weak, which](TouchEvent&) {
      if (auto s = weak.lock()) s->selectTab(which);
    }, o);
    // Tabs start inert, since there are no lists to switch between until the board arrives.
    setActive(b, false);
    return b;
  };
  globalTab = tab("btn_global_86x38_2x.png", -50, 0);
  friendsTab = tab("btn_friends_86x38_2x.png", 50, 1);

  title = topCentredText(*view_, ZORP_FONT1, "Fetching...", "yellow", 0.28, screenTop + 55);
  // It shows a level board's id as the server sent it: a "|" in it is drawn, not a break.
  BitmapTextOptions oneLine;
  oneLine.barBreaksLine = false;
  subtitle = topCentredText(*view_, ZORP_FONT2, "", "white", kSubtitleScale, screenTop + 85, oneLine);
  subtitle->setAlpha(128.0 / 255);

  const double h = leaderboardTableHeight(_H);
  auto frame = make<RectShape>(kTableWidth + 2, h + 2);
  frame->setFill(rgb(67, 6, 3, 200.0 / 255));
  // Shapes are placed by their centre, the table by its top left. With h = 300 the frame is 302
  // high and centred at 114 + 151 = 265 below the top, so it shows one unit beyond the table on
  // every side.
  frame->setPosition(_W2, screenTop + kTableTop - 1 + (h + 2) / 2);
  view_->insert(frame);
  TableViewOptions t;
  t.width = kTableWidth;
  t.height = h;
  t.background = rgb(249, 216, 193);
  t.rowHeight = kRowHeight;
  t.rowColors[0] = rgb(237, 156, 99);  // rows 1, 3, 5...
  t.rowColors[1] = rgb(249, 216, 193);
  t.lineColor = rgb(150, 50, 25);
  t.maxVelocity = platform_.android ? 5 : 10;
  t.onRowRender = [weak](TableRow& row) {
    if (auto s = weak.lock()) s->renderRow(row);
  };
  t.onRowDrop = [weak](int index) {
    if (auto s = weak.lock()) s->onRowDropped(index);
  };
  table = TableView::create(t);
  table->setPosition(_W2 - kTableWidth / 2, screenTop + kTableTop);
  view_->insert(table);

  invite = utils::newImageRect(*view_, "btn_invite_friends_157x38_2x.png", 157, 38);
  if (invite) {
    invite->setPosition(_W2 - 70, screenBottom - 31);
    PressOptions o;
    o.blocked = whileActive(invite);
    makePressable(invite, [](TouchEvent&) {
      fb_utils::RequestsDialog();
      logEventBoth("Invite Friends");
    }, o);
    setActive(invite, false);
  }
  play = utils::newImageRect(*view_, "btn_play_121x48_2x.png", 121, 48);
  if (play) {
    play->setPosition(_W2 + 90, screenBottom - 31);
    PressOptions o;
    o.blocked = whileActive(play);
    makePressable(play, [](TouchEvent&) {
      // On a level's board the stage map has chosen the level already.
      if (lu::online_challenge) {
        _current_stage = 0;
        _current_level = 1;
        logEventBoth("Play (Online Challenge)");
      }
      engine().scenes().gotoScene("game", 250);
    }, o);
    setActive(play, false);
  }
  fillTable();
}

void LeaderboardState::onBoardReply() {
  if (left_) return;
  // On failure boardShown_ stays false, so the rows remain blank even if the lists still hold an
  // earlier board, and the tabs, Invite and Play stay inert.
  if (!lu::t || !statusIsSuccess(*lu::t) || !lu::board) {
    setTopCentredText(*title, "Error fetching", screenTop + 55);
    return;
  }
  // The lists and boardShown_ must be set before fillTable below, which takes its row count from
  // them.
  globalLeaderboard = lu::board->global;
  friendsLeaderboard = lu::board->friends;
  boardShown_ = true;
  setTopCentredText(*title,
                    lu::challenge_type == 0   ? "Daily Leaderboard"
                    : lu::challenge_type == 1 ? "Weekly Leaderboard"
                                              : "Leaderboard",
                    screenTop + 55);
  if (lu::online_challenge) {
    // Called once directly so the text appears now and not a second later. The stash key keeps a
    // repeated reply from starting a second timer, and teardown cancels it with the other stashed
    // ones.
    updateCountdown();
    if (!timerStash.count("leaderboard_timer"))
      timerStash["leaderboard_timer"] = engine().timers().performWithDelay(1000, [weak = weak_from_this()] {
        if (auto s = weak.lock()) s->updateCountdown();
      }, 0);
  } else {
    setTopCentredText(*subtitle, lu::level_id, screenTop + 85);
    // The board's id as the server sent it: a long one shrinks to the table's width.
    const double width = subtitle->layout().width * kSubtitleScale;
    // Both axes shrink alike to keep the letters' shape. A layout width of 1000 takes 400 at scale
    // 0.4, so the scale becomes 0.4 * 300 / 400 = 0.3 and the text is 300 wide.
    if (width > kTableWidth) subtitle->setScale(kSubtitleScale * kTableWidth / width, kSubtitleScale * kTableWidth / width);
  }
  fillTable();
  setActive(globalTab, true);
  setActive(friendsTab, true);
  // A challenge's level is still to be fetched, so Play waits for onLevelReply. For a level's own
  // board the buttons can wake at once.
  if (lu::online_challenge) {
    lu::callback_getLevel = [weak = weak_from_this()] {
      if (auto s = weak.lock()) s->onLevelReply();
    };
    lu::getOnlineChallengeLevel();
  } else {
    setActive(invite, true);
    setActive(play, true);
    utils::simple_message_delete();
  }
}

void LeaderboardState::onLevelReply() {
  if (left_ || !lu::t || !statusIsSuccess(*lu::t)) return;
  setActive(invite, true);
  setActive(play, true);
  utils::simple_message_delete();
}

void LeaderboardState::updateCountdown() {
  if (left_) return;
  // The clock is in milliseconds, the time left in seconds as of the fetch. With 90 left at fetch
  // and 15000 ms gone since, 75 remain. Working from the clock each time means late timer ticks
  // add no drift.
  double left = lu::timeleft_online_challenge - (engine().now() - lu::leaderboard_time_fetched) / 1000;
  // Once the challenge is over the text stays as it last was.
  if (auto text = countdownText(left)) setTopCentredText(*subtitle, *text, screenTop + 85);
}

const std::vector<leaderboard_entry>& LeaderboardState::shownList() const {
  return selectedTab == 1 ? friendsLeaderboard : globalLeaderboard;
}

void LeaderboardState::fillTable() {
  if (globalTab) globalTab->setScale(selectedTab == 0 ? 1 : 0.85, selectedTab == 0 ? 1 : 0.85);
  if (friendsTab) friendsTab->setScale(selectedTab == 1 ? 1 : 0.85, selectedTab == 1 ? 1 : 0.85);
  if (!table) return;
  // Cleared before the rows go: the refill draws whatever is cached, and a row drop reported
  // during the deletion then finds no reason to schedule another refill.
  picturesArrived_ = false;
  table->deleteAllRows();
  // Until the board is in, five blank rows.
  const std::size_t rows = std::max<std::size_t>(boardShown_ ? shownList().size() : 0, 5);
  // A board of 3 entries still gets 5 rows; renderRow leaves the last two empty.
  for (std::size_t i = 0; i < rows; ++i) table->insertRow();
}

void LeaderboardState::selectTab(int tab) {
  if (left_) return;
  selectedTab = tab;
  fillTable();
  if (table) table->scrollToIndex(0);
}

void LeaderboardState::renderPicture(Group& row, int index, const std::string& uid) {
  if (auto picture = profile_pictures::cachedPicture(uid, kPictureBox, kPictureBox)) {
    picture->setPosition(65, kRowHeight / 2);
    row.insert(picture);
    return;
  }
  // Each picture is asked for once a visit; the rows are drawn again when the last arrives.
  if (!picturesAsked_.insert(uid).second) return;
  std::weak_ptr<LeaderboardState> weak = weak_from_this();
  // Only a download that was accepted is counted and tied to its row. When it is refused, the UID
  // stays in picturesAsked_, so this visit does not try it again. Two rows with the same UID share
  // one request, recorded under the row that asked first.
  if (profile_pictures::download(uid, weak, [weak, uid] {
        if (auto s = weak.lock()) s->onPictureDownloaded(uid);
      })) {
    ++pendingDownloads;
    rowPictures_[index] = uid;
  }
}

void LeaderboardState::onPictureDownloaded(const std::string& uid) {
  if (left_) return;
  // Forgetting the row's request here keeps a later drop of that row from trying to withdraw a
  // finished download and lowering the count twice.
  std::erase_if(rowPictures_, [&uid](const auto& asked) { return asked.second == uid; });
  picturesArrived_ = true;
  if (--pendingDownloads == 0) fillTable();
}

void LeaderboardState::onRowDropped(int index) {
  auto asked = rowPictures_.find(index);
  if (left_ || asked == rowPictures_.end()) return;
  // Copied, because erasing the map entry destroys the string it refers to.
  const std::string uid = asked->second;
  rowPictures_.erase(asked);
  if (!profile_pictures::withdraw(uid, weak_from_this())) return;  // on its way: it counts when it lands
  picturesAsked_.erase(uid);  // asked again when a row of it comes back into view
  // The pictures that came meanwhile show now, once the table is done dropping rows.
  if (--pendingDownloads == 0 && picturesArrived_)
    engine().timers().performWithDelay(0, [weak = weak_from_this()] {
      // Checked again because a row may have asked for a picture between scheduling and now; in
      // that case its own landing or withdrawal brings the count back to zero and leads to the
      // refill.
      if (auto s = weak.lock(); s && !s->left_ && s->pendingDownloads == 0) s->fillTable();
    });
}

void LeaderboardState::renderRow(TableRow& row) {
  const auto& list = shownList();
  const int rank = row.index + 1;
  // Covers the blank filler rows as well as rows drawn before the board is in.
  if (!boardShown_ || row.index < 0 || static_cast<std::size_t>(row.index) >= list.size()) return;
  const leaderboard_entry& e = list[static_cast<std::size_t>(row.index)];
  const int replays = selectedTab == 1 ? lu::numReplaysFriends : lu::numReplaysGlobal;
  const LeaderboardRowLook look = leaderboardRowLook(e, rank, replays, lu::score_units, fb_utils::GetUserId());
  Group& g = row.view;
  const double h = row.height;

  utils::newText(g, ZORP_FONT2, std::to_string(rank), "yellow", 0.6, 20, h / 2);
  renderPicture(g, row.index, e.UID);
  if (look.systemFontName) {
    auto name = make<Text>(e.Name, FONT, 56);
    name->setReferencePoint(RefPoint::CenterLeft);
    name->setPosition(100, 0.3 * h);
    fitNameToRow(*name, 100, look.nameWidthScale, 0.5, row.width);
    g.insert(name);
  } else {
    // A "|" in a name is a character, not a line break.
    BitmapTextOptions oneLine = leftAligned();
    oneLine.barBreaksLine = false;
    auto name = utils::newText(g, ZORP_FONT2, e.Name, "yellow", 1, 96, 0.3 * h, oneLine);
    fitNameToRow(*name, 96, look.nameWidthScale, 0.45, row.width);
  }
  if (look.score) utils::newText(g, ZORP_FONT2, *look.score, "white", 0.45, 96, 0.7 * h, leftAligned());

  PressOptions rowButton;
  rowButton.blocked = [] { return popupShowing; };
  rowButton.pressedStretch = 1.1;
  if (look.watchIt) {
    if (auto watch = utils::newImageRect(g, "btn_watch_it_76x30_2x.png", 76, 30)) {
      watch->setPosition(288 - 76.0 / 2, 0.7 * h);
      // The id is copied into the handler, so the press does not depend on the list entry still
      // existing. Dereferencing it requires that watchIt is set only for entries that have a
      // ScoreId.
      makePressable(watch, [scoreId = *e.ScoreId](TouchEvent&) {
        _current_replay_scoreId = scoreId;
        engine().scenes().gotoScene("scene_replay", 250);
        logEventBoth("Watch it");
      }, rowButton);
    }
  }
  if (look.challenge) {
    if (auto challenge = utils::newImageRect(g, "btn_challenge_114x30_2x.png", 114, 30)) {
      // Centred at 155, the button spans 98 to 212, which is just where Watch it begins (288 -
      // 76), so the two can share a row without overlapping.
      challenge->setPosition(98 + 114.0 / 2, 0.7 * h);
      makePressable(challenge, [uid = e.UID](TouchEvent&) {
        fb_utils::RequestsDialog(fb_utils::RequestsOptions{kChallengeMessage, uid});
        logEventBoth("Challenge");
      }, rowButton);
    }
  }
}

// left_ goes first so that callbacks arriving during or after the clearing do nothing.
// popupShowing is reset because it blocks the buttons, and a popup removed with the screen would
// otherwise leave it set.
void LeaderboardState::teardown() {
  left_ = true;
  cancelAllStashed();
  table = nullptr;
  while (view_->numChildren() > 0) view_->child(0)->removeSelf();
  title = subtitle = nullptr;
  back = globalTab = friendsTab = invite = play = nullptr;
  popupShowing = false;
}

void LeaderboardScene::entered(Group&) {
  engine().scenes().purgeOthers();
  if (!view()) return;
  // The state is created by make_shared before enter is called, as its callbacks need the shared
  // ownership to exist.
  state_ = std::make_shared<LeaderboardState>(view());
  state_->enter();
}

void LeaderboardScene::exited(Group&) {
  if (!state_) return;
  // Moving the pointer out makes board() return null at once, while the local keeps the state
  // alive until teardown has finished.
  std::shared_ptr<LeaderboardState> leaving = std::move(state_);
  leaving->teardown();
}

}  // namespace pellimar
