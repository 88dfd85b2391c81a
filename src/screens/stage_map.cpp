/*
 * Builds the level map as a row of pages side by side and turns touches into paging or level
 * choices. build lays out the pages, registers a global touch listener and scrolls to the current
 * stage. Buildings take touches first and pass them to the same paging code, so a drag may begin
 * on one; a touch that hardly moves opens the level popup instead. scrollOffset follows the
 * finger, settledOffset keeps the last resting place, and mapPopupShowing shuts out both kinds of
 * touch. The popup's buttons set the current stage and level before changing scene.
 */
#include "screens/stage_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/buttons.h"
#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/popups.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_images.h"
#include "app/utils_pulses.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "levels/stages.h"
#include "online/fb_utils.h"
#include "online/leaderboard_utils.h"
#include "online/remote_settings.h"
#include "online/ways_back.h"
#include "platform/bitmap_text.h"
#include "platform/engine.h"
#include "platform/tweens.h"
#include "screens/map_labels.h"
#include "screens/screen_widgets.h"

namespace pellimar {

using namespace platform;

namespace {

Engine& engine() { return Engine::get(); }

// Finger travel allowed before a touch stops being a tap. settleAfterDrag asks for more than twice
// this, 24, before it turns a page.
constexpr double kTapSlop = 12;
constexpr double kPageMs = 333;
constexpr double kLabelScale = 0.24;

std::shared_ptr<BitmapText> label(Group& g, const char* font, const std::string& s, const char* colour, double scale,
                                  double x, double y) {
  return utils::newText(g, font, s, colour, scale, x, y);
}

PressOptions popupButton() {
  PressOptions o;
  o.clickOnPress = true;
  return o;
}

// Fits the labels of one page between its edges and beside the neighbouring buildings;
// a building a label cannot keep clear of is drawn over that label.
void placeLabels(Group& page, const std::vector<std::shared_ptr<LevelSquare>>& squares) {
  std::vector<MapLabel> labels;
  for (auto& sq : squares) {
    MapLabel l;
    l.x = sq->x();
    l.y = sq->y();
    // The label's width is its unscaled text width, so it is scaled here; the pad covers the strip
    // that shows on both sides of the text.
    l.width = sq->label->width() * kLabelScale + kMapLabelPad;
    // An unlocked level without a score pulses (see newLevelSquare), so its label is planned with
    // room for the largest size the pulse reaches.
    l.maxScale = sq->unlocked && sq->levelPreviousBest < 0 ? utils::pulse_options{}.scaleBigger : 1;
    labels.push_back(l);
  }
  std::vector<LabelPlacement> placed = placeMapLabels(labels, screenLeft, screenRight);
  for (size_t i = 0; i < squares.size(); ++i) {
    LevelSquare& sq = *squares[i];
    // The pad does not shrink with the text, so it is taken off both widths first. With a pad of
    // 8, say, a label planned at 88 and placed at 68 gives 60 / 80, so the text is drawn at 0.75
    // of its usual scale.
    double shrink = (placed[i].width - kMapLabelPad) / (labels[i].width - kMapLabelPad);
    sq.label->setScale(kLabelScale * shrink, kLabelScale * shrink);
    sq.label->setX(placed[i].dx);
    if (sq.labelStrip) {
      sq.labelStrip->setWidth(placed[i].width);
      sq.labelStrip->setX(placed[i].dx);
    }
  }
  // A few passes settle chains of such pairs; a ring of them cannot be settled anyway.
  for (size_t pass = 0; pass < squares.size(); ++pass) {
    // Bringing one square to the front can upset a pair already handled, so the check is repeated
    // until a whole pass moves nothing. The pass limit guarantees an end when the pairs contradict
    // each other.
    bool moved = false;
    for (size_t i = 0; i < squares.size(); ++i)
      for (size_t j : placed[i].touches)
        if (page.indexOf(squares[j].get()) < page.indexOf(squares[i].get())) {
          page.toFront(squares[j].get());
          moved = true;
        }
    if (!moved) break;
  }
}

}  // namespace

std::string buildingFile(int stage, int level) {
  const int* dir = entry(stages[static_cast<size_t>(stage)].level_building_direction, level);
  // Only a direction of 0 faces left to right; any other value, or none, right to left.
  return dir && *dir == 0 ? "level_select/Building1_LR_153x136.png" : "level_select/Building1_RL_153x136.png";
}

StageMapState::StageMapState(GroupPtr view) : view_(std::move(view)) {}

// Moves each page to its own home position less the offset, so one number places the whole row.
// With a screen 320 wide and offset 640, page 3 (home 640) lands at 0 and page 2 at -320. The
// stash holds one entry per page under each prefix, so a later move with the same prefix replaces
// it.
void StageMapState::movePagesTo(double offset, double ms, const std::string& stashPrefix) {
  for (size_t k = 0; k < stagePages.size(); ++k) {
    TweenParams p;
    p.to(Prop::X, stagePages[k]->origX - offset);
    p.time = ms;
    p.easing = Easing::OutQuad;
    transitionStash[stashPrefix + std::to_string(k + 1)] = trackedTo(stagePages[k], p);
  }
}

// Back to where the pages last came to rest.
void StageMapState::returnToSettled() {
  dragging_ = false;
  scrollOffset = settledOffset;
  movePagesTo(settledOffset, kPageMs, "level_select_stage_scroll");
}

// Chooses where the pages rest once the finger lifts. Offsets beyond either end are clamped;
// otherwise a drag of more than 24 turns exactly one page, however long it was, and a shorter one
// springs back. With pages 320 wide, settled at 320, a release at 350 goes on to 640, while one at
// 340 returns to 320.
void StageMapState::settleAfterDrag() {
  dragging_ = false;
  // The row holds one page per screen width, so seven pages 320 wide give a largest offset of
  // 1920.
  double maxOffset = (static_cast<double>(stagePages.size()) - 1) * screenWidth;
  if (scrollOffset <= 0) {
    scrollOffset = 0;
  } else if (scrollOffset >= maxOffset) {
    scrollOffset = maxOffset;
  } else if (settledOffset - scrollOffset > 2 * kTapSlop) {
    scrollOffset = settledOffset - screenWidth;
    playSound(mouse_click, 1, true);
  } else if (settledOffset - scrollOffset < -2 * kTapSlop) {
    scrollOffset = settledOffset + screenWidth;
    playSound(mouse_click, 1, true);
  } else {
    scrollOffset = settledOffset;
  }
  movePagesTo(scrollOffset, kPageMs, "level_select_stage_scroll");
  // Updated only after the choice above, which measures the drag against the old resting place.
  settledOffset = scrollOffset;
}

// Serves a building's touch as both a possible tap and a possible drag. Every phase is also handed
// to onTouch, except the end of a real tap, which opens the popup. Returning false while a popup
// is open leaves the touch unhandled here.
bool StageMapState::onSquareTouch(const std::shared_ptr<LevelSquare>& sq, TouchEvent& e) {
  if (mapPopupShowing) return false;
  Input& in = engine().input();
  auto white = [&] {
    if (sq->inside) sq->inside->setFillColor(1, 1, 1);
  };
  if (e.phase == "began") {
    sq->chanceForClick = true;
    sq->touchStartX = e.x;
    if (sq->inside) sq->inside->setFillColor(0.5, 1, 0.5);
    // Focus keeps the later phases of this finger coming to this square even when it slides off,
    // so the green tint is always cleared at the end.
    in.setFocus(sq.get(), e.id);
    onTouch(e);
    return true;
  }
  if (in.focus(e.id) != sq.get()) return false;  // a drag from elsewhere passing over
  if (e.phase == "moved") {
    // Measured from the touch-down, not the last move, so slow creeping adds up. Once past the
    // slop the tap is lost for good; coming back does not restore it.
    if (std::fabs(e.x - sq->touchStartX) > kTapSlop) {
      sq->chanceForClick = false;
      white();
    }
    onTouch(e);
    return true;
  }
  // Released before anything else, so the finger is not still bound to this square while the popup
  // opens.
  in.setFocus(nullptr, e.id);
  white();
  if (e.phase == "ended" && sq->chanceForClick) {
    playSound(mouse_click, 1, true);
    // The finger may have moved the pages within the tap slop.
    returnToSettled();
    // returnToSettled has already cleared the drag by now. It has to, because the popup makes
    // onTouch ignore touches, and a drag left open could not be finished.
    newLevelPopup(*sq, e.x, e.y);
    return true;
  }
  // Reached by a cancelled touch or the end of a drag; onTouch then settles the pages or sends
  // them back.
  onTouch(e);
  return true;
}

namespace {
// The stage's name across the top of its page, on a dark box, shrunk to fit between the
// home button and the music switch.
void drawStageHeading(Group& page, const std::string& title) {
  // The box margins are divided by the scale because the whole text, box included, is scaled
  // afterwards: 12 / 0.3 = 40, drawn as 12.
  constexpr double kScale = 0.3, kMargin = 12 / kScale, kCornerButtons = 2 * 55;
  BitmapTextOptions o;
  o.background = TextBackground{0, 0, 0, 0.6, kMargin, kMargin, kMargin / 2, kMargin / 2};
  RGB c = text_colors["yellow"];
  auto t = make<BitmapText>(ZORP_FONT1, title, c.r, c.g, c.b, 255, o);
  t->name = "stage_heading";
  // A title keeps scale 0.3 unless it is too wide. On a screen 320 wide, 210 is left between the
  // corners; text 900 wide plus two margins of 40 gives 210 / 980, about 0.21.
  double scale = std::min(kScale, (screenWidth - kCornerButtons) / (t->layout().width + 2 * kMargin));
  t->setScale(scale, scale);
  t->setPosition(_W2, screenTop + 40 + _font_offset);
  page.insert(t);
}
}  // namespace

// Builds page k, counted from 1 and not yet inserted in the view. The page after the last stage
// has no stage definition, so it returns with just its closing text before stages is indexed.
std::shared_ptr<StagePage> StageMapState::buildStagePage(int k) {
  auto page = make<StagePage>();
  page->origX = screenWidth * (k - 1);
  page->setX(page->origX);
  if (auto bg = utils::newImageRect(*page, "level_select/" + std::to_string(k) + ".jpg", screenWidth, screenHeight))
    bg->setPosition(centerX, centerY);
  if (k > stagesLength()) {
    BitmapTextOptions o;
    o.lineAlign = "CENTER";
    const double scale = 0.36;
    o.background = TextBackground{0, 0, 0, 0.75, 30 / scale, 30 / scale, 30 / scale, 30 / scale};
    RGB c = text_colors["white"];
    auto t = make<BitmapText>(ZORP_FONT2, "More Coming!|Thanks for your support!", c.r, c.g, c.b, 255, o);
    t->setScale(scale, scale);
    t->setPosition(_W2, _H2);
    page->insert(t);
    return page;
  }
  const stage_definition& def = stages[static_cast<size_t>(k)];
  // The banners are the live skin's art, the stage's name painted in; the other skins
  // write the name out instead.
  if (SKIN == "ZORP") {
    if (auto banner = utils::newImageRect(*page, "level_select/Banner_" + std::to_string(k) + "_323x118.png", 323, 118))
      banner->setPosition(_W2, screenTop + 40 + _font_offset);
  } else {
    drawStageHeading(*page, def.title);
  }
  std::vector<std::shared_ptr<LevelSquare>> squares;
  for (int j = 1; j <= def.levelCount(); ++j) {
    LevelProgress p = levelProgress(k, j);
    auto sq = newLevelSquare(*page, k, j, p.unlocked, p.best, p.stars);
    const double* dx = entry(def.level_offset_from_center_x, j);
    const double* dy = entry(def.level_offset_from_center_y, j);
    // Offsets are written for a half screen of 160 by 240 and stretched to the visible area: 80 on
    // a half-width of 200 becomes 100 from the centre. A level without an offset entry gets
    // coordinate 0 on that axis.
    sq->setPosition(dx ? _W2 + *dx * (_W2 - screenLeft) / 160 : 0, dy ? _H2 + *dy * (_H2 - screenTop) / 240 : 0);
    squares.push_back(sq);
  }
  // Waits until all squares are placed, since each label is fitted against its neighbours'
  // positions.
  placeLabels(*page, squares);
  return page;
}

void StageMapState::drawHomeButton() {
  auto home = utils::newImageRect(*view_, "btn_home_45x48_2x.png", 45, 48);
  if (!home) return;
  home->setPosition(screenLeft + 25, screenTop + 25);
  PressOptions opts = popupButton();
  opts.blocked = [weak = weak_from_this()] {
    auto map = weak.lock();
    return !map || map->mapPopupShowing;
  };
  makePressable(home, [](TouchEvent&) { goBackToHome(0); }, opts);  // at once, with no fade
}

std::string levelTitle(int stage, int level) {
  // Stage 0 is accepted here though the map has no page for it. A stage out of range, or a level
  // without text, yields an empty title.
  if (stage < 0 || stage > stagesLength()) return {};
  const auto* text = entry(stages[static_cast<size_t>(stage)].level_text, level);
  return text && !text->empty() ? (*text)[0] : std::string();
}

// Works out the state of a level from the saved scores, which are keyed by title. A level is open
// once the one before it has a score; for the first level of a stage that is the last level of the
// stage before. Level 1 of stage 2 thus needs the last of stage 1, while level 1 of stage 1 has
// nothing before it and is open. Without a score, best stays -1, which other code here reads as
// not yet played.
LevelProgress levelProgress(int stage, int level) {
  LevelProgress p;
  int ps = stage, pl = level - 1;
  if (pl < 1) {
    ps = stage - 1;
    // Guards the step back from stage 1, which gives stage 0; the test on ps below then unlocks
    // the level without looking up a title.
    pl = ps >= 1 ? stages[static_cast<size_t>(ps)].levelCount() : 0;
  }
  p.unlocked = ps < 1 || savedData.best_scores.count(levelTitle(ps, pl)) > 0;
  std::string title = levelTitle(stage, level);
  if (auto it = savedData.best_scores.find(title); it != savedData.best_scores.end()) p.best = it->second;
  if (auto it = savedData.best_stars.find(title); it != savedData.best_stars.end())
    p.stars = static_cast<int>(wholeWithin(it->second, 1, 4));
  return p;
}

std::string bestLineText(double best, bool survivor) {
  // Covers both the -1 of an unplayed level and a stored zero. Otherwise 12.34 reads "12.3 sec",
  // while for a survivor level 42 reads plain "42".
  if (best <= 0) return "Best Score: none";
  char b[64];
  if (survivor)
    std::snprintf(b, sizeof b, "Your Best: %.14g", best);  // a count: a plain number
  else
    std::snprintf(b, sizeof b, "Your Best: %.1f sec", best);
  return b;
}

// Follows one drag: a touch-down opens it, moves shift the pages at once, and the end or a cancel
// closes it. Moves without a touch-down seen here are ignored, for example when the finger went
// down on a popup.
bool StageMapState::onTouch(TouchEvent& e) {
  if (mapPopupShowing) return false;
  if (e.phase == "began") {
    dragging_ = true;
    lastX_ = e.x;
    return true;
  }
  if (!dragging_) return false;
  if (e.phase == "moved") {
    double dx = e.x - lastX_;
    lastX_ = e.x;
    for (auto& page : stagePages) page->translate(dx, 0);
    // The offset runs against the finger: a move 10 to the left shifts the pages by -10 and raises
    // scrollOffset by 10, towards later stages.
    scrollOffset -= dx;
  } else if (e.phase == "ended") {
    settleAfterDrag();
  } else if (e.phase == "cancelled") {
    returnToSettled();
  }
  return true;
}

void StageMapState::scrollToPlayableStage() {
  // Stage 0 or one out of range leaves the map on its first page, where the pages start.
  if (_current_stage < 1 || _current_stage > stagesLength()) return;
  scrollOffset = (_current_stage - 1) * screenWidth;
  // The time grows with the stage, so far pages do not rush by: stage 3 scrolls two pages in 3 *
  // 333 = 999 ms.
  movePagesTo(scrollOffset, _current_stage * kPageMs, "level_select_stage");
  settledOffset = scrollOffset;
}

std::shared_ptr<LevelSquare> StageMapState::newLevelSquare(Group& parent, int stage, int level, bool unlocked,
                                                          double best, int stars) {
  auto sq = make<LevelSquare>();
  sq->s = stage;
  sq->level = level;
  sq->unlocked = unlocked;
  sq->levelPreviousBest = best;
  sq->levelStarsCompleted = stars;
  sq->inside = utils::newImageRect(*sq, buildingFile(stage, level), kMapBuildingW, kMapBuildingH);
  if (!unlocked) utils::newImageRect(*sq, "level_select/Lock_Small_62x65.png", 31, 32.5);
  // Made before the label so that it lies behind it; its real width can only be set once the label
  // has been measured.
  sq->labelStrip = utils::newImageRect(*sq, "level_select/level_title_bg.png", 64, kMapLabelH);
  sq->label = label(*sq, ZORP_FONT2, std::to_string(level) + ". " + levelTitle(stage, level), "white", kLabelScale, 0,
                    kMapLabelY);
  if (sq->labelStrip) {
    sq->labelStrip->setWidth(sq->label->width() * kLabelScale + kMapLabelPad);
    sq->labelStrip->setY(kMapLabelY);
  }
  if (unlocked)
    if (auto star = utils::newImageRect(*sq, starFilename(stars), 47, 15)) star->setY(kMapLabelY + 15);
  parent.insert(sq);
  // The square holds this callback itself, so a strong pointer to the square would keep it alive
  // for good.
  std::weak_ptr<LevelSquare> weakSquare = sq;
  sq->touch = [weakSquare, weakMap = weak_from_this()](TouchEvent& e) {
    auto s = weakSquare.lock();
    auto map = weakMap.lock();
    return s && map ? map->onSquareTouch(s, e) : false;
  };
  if (unlocked && best < 0) utils::pulseToBigger(sq);
  return sq;
}

std::shared_ptr<Group> StageMapState::newLevelPopup(const LevelSquare& sq, double touchX, double touchY) {
  // Set first, so the map behind stops reacting to touches from here on. Each way out of the popup
  // has to clear it again.
  mapPopupShowing = true;
  // Copied out because the button callbacks run later, when the square this reference names may be
  // gone.
  const int stage = sq.s, level = sq.level;
  const bool open = sq.unlocked;
  const std::string title = levelTitle(stage, level);
  const double w = 220, h = 300;
  screens::Panel panel = screens::newPanel(w, h);
  auto g = panel.group;
  g->name = "level_popup";
  if (auto b = utils::newImageRect(*g, buildingFile(stage, level), 153.0 / 2, 136.0 / 2)) b->setY(-95);
  if (!open)
    if (auto lock = utils::newImageRect(*g, "level_select/Lock_Small_62x65.png", 62, 65)) lock->setY(-95);
  label(*g, ZORP_FONT2, title, "white", 0.4, 0, -45);
  if (auto star = utils::newImageRect(*g, starFilename(sq.levelStarsCompleted), 78, 25)) star->setY(-18);
  const bool survivor = stages[static_cast<size_t>(stage)].flag(stages[static_cast<size_t>(stage)].level_survivor, level);
  label(*g, ZORP_FONT2, bestLineText(sq.levelPreviousBest, survivor), "yellow", 0.33, 0, 10);
  std::shared_ptr<Image> play, board;
  if (open) {
    play = utils::newImageRect(*g, "level_select/btn_play_99x42_2x.png", 99, 42);
    if (play) play->setY(55);
    board = utils::newImageRect(*g, "level_select/btn_view_leaderboard_166x32_2x.png", 166, 32);
    if (board) board->setY(105);
  } else if (auto locked = utils::newImageRect(*g, "level_select/Locked_Title_210x88.png", 178.5, 74.8)) {
    locked->setY(80);
  }
  view_->insert(g);
  growPopup(g, touchX, touchY);

  std::weak_ptr<Group> weak = g;
  std::weak_ptr<StageMapState> weakMap = weak_from_this();
  // Shared by Play and the leaderboard button: fixes the chosen level for the next scene, then
  // removes the popup and unlocks the map.
  auto choose = [weak, weakMap, stage, level] {
    _repeating_last_level = false;
    _current_stage = stage;
    _current_level = level;
    if (auto p = weak.lock()) p->removeSelf();
    if (auto map = weakMap.lock()) map->mapPopupShowing = false;
  };
  // The flag clears at once, without waiting for shrinkPopup, so the map takes touches again
  // straight away.
  makePressable(panel.close, [weak, weakMap, touchX, touchY](TouchEvent&) {
    if (auto map = weakMap.lock()) map->mapPopupShowing = false;
    if (auto p = weak.lock()) shrinkPopup(p, touchX, touchY);
  }, popupButton());
  makePressable(play, [choose](TouchEvent&) {
    choose();
    engine().scenes().gotoScene("game", 250);
  }, popupButton());
  makePressable(board, [choose, weakMap, title](TouchEvent& t) {
    // Must precede the login popup below: choose clears mapPopupShowing, and run afterwards it
    // would unlock the map beneath that popup.
    choose();
    if (fb_utils::IsLoggedIn() || engine().device().simulator) {
      leaderboard_utils::level_id = title;
      engine().scenes().gotoScene("leaderboard", 250);
      logEventBoth("View Leaderboard " + title);
    } else if (auto map = weakMap.lock()) {
      map->newLeaderboardLoginPopup(t.x, t.y);
    }
  }, popupButton());
  return g;
}

std::shared_ptr<Group> StageMapState::newLeaderboardLoginPopup(double touchX, double touchY) {
  return screens::newLoginPopup(*view_, "Leaderboards!",
                                "Pellimar uses Facebook to keep track of online leaderboards.||Login to Facebook now "
                                "to participate!",
                                touchX, touchY,
                                [weak = weak_from_this()](bool showing) {
                                  if (auto map = weak.lock()) map->mapPopupShowing = showing;
                                },
                                [] {
                                  _repeating_last_level = false;
                                  fb_utils::LoginOnly();
                                });
}

void StageMapState::build() {
  for (int k = 1; k <= stagesLength() + 1; ++k) {
    auto page = buildStagePage(k);
    view_->insert(page);
    stagePages.push_back(page);
  }
  // Registered on the global touch events, so drags that start beside the buildings also turn
  // pages. The weak pointer lets a call after the visit fall through as unhandled.
  pagingListener_ = engine().input().addTouchListener([weak = weak_from_this()](TouchEvent& e) {
    auto map = weak.lock();
    return map ? map->onTouch(e) : false;
  });
  // Needs the pages in stagePages already. The home button and music switch are drawn after the
  // pages so that they stay on top and do not scroll with them.
  scrollToPlayableStage();
  drawHomeButton();
  screens::drawMusicButton(*view_, false);
}

void StageMapState::teardown() {
  // Stashed work is stopped before the pages go, so that no running move acts on a page being
  // taken away.
  cancelAllStashed();
  while (view_->numChildren() > 0) view_->child(0)->removeSelf();
  stagePages.clear();
  if (pagingListener_) engine().input().removeTouchListener(pagingListener_);
  pagingListener_ = 0;
  dragging_ = false;
  mapPopupShowing = false;
}

void StageMapScene::entered(Group&) {
  engine().scenes().purgeOthers();
  if (!view()) return;
  // build hands out weak_from_this pointers, which work only once a shared_ptr owns the state;
  // that is why it is not done in the constructor.
  map_ = std::make_shared<StageMapState>(view());
  map_->build();
}

void StageMapScene::exited(Group&) {
  if (!map_) return;
  // map() reads null from here on, while the local keeps the state alive until teardown is done.
  std::shared_ptr<StageMapState> leaving = std::move(map_);
  leaving->teardown();
}

}  // namespace pellimar
