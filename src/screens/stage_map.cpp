#include "screens/stage_map.h"

#include <cmath>
#include <cstdio>

#include "app/constants.h"
#include "app/layout.h"
#include "app/outside_services.h"
#include "app/play_state.h"
#include "app/saved_data.h"
#include "app/sounds.h"
#include "app/stash.h"
#include "app/utils_ad_chance.h"
#include "app/utils_images.h"
#include "app/utils_pulses.h"
#include "app/utils_text.h"
#include "app/zorp_fonts.h"
#include "levels/stages.h"
#include "online/fb_utils.h"
#include "online/leaderboard_utils.h"
#include "online/remote_settings.h"
#include "platform/bitmap_text.h"
#include "platform/engine.h"
#include "screens/screen_widgets.h"

namespace pellimar {

using namespace platform;

std::vector<std::shared_ptr<StagePage>> stagePages;
double settledOffset = 0, scrollOffset = 0;
bool mapPopupShowing = false;

namespace {

Engine& engine() { return Engine::get(); }

Group* g_view = nullptr;
int g_pagingListener = 0;
bool g_dragging = false;  // a touch-down reached the paging listener
double g_lastX = 0;

constexpr double kTapSlop = 12;
constexpr double kPageMs = 333;

const char* buildingFile(int stage, int level) {
  const int* dir = entry(stages[static_cast<size_t>(stage)].level_building_direction, level);
  return dir && *dir != 0 ? "level_select/Building1_RL_153x136.png" : "level_select/Building1_LR_153x136.png";
}

std::shared_ptr<BitmapText> label(Group& g, const char* font, const std::string& s, const char* colour, double scale,
                                  double x, double y) {
  return utils::newText(g, font, s, colour, scale, x, y);
}

void movePagesTo(double offset, double ms, const std::string& stashPrefix) {
  for (size_t k = 0; k < stagePages.size(); ++k) {
    TweenParams p;
    p.to(Prop::X, stagePages[k]->origX - offset);
    p.time = ms;
    p.easing = Easing::OutQuad;
    transitionStash[stashPrefix + std::to_string(k + 1)] = trackedTo(stagePages[k], p);
  }
}

// Back to where the pages last came to rest.
void returnToSettled() {
  g_dragging = false;
  scrollOffset = settledOffset;
  movePagesTo(settledOffset, kPageMs, "level_select_stage_scroll");
}

void settleAfterDrag() {
  g_dragging = false;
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
  settledOffset = scrollOffset;
}

bool onSquareTouch(const std::shared_ptr<LevelSquare>& sq, TouchEvent& e) {
  if (mapPopupShowing) return false;
  Input& in = engine().input();
  auto white = [&] {
    if (sq->inside) sq->inside->setFillColor(1, 1, 1);
  };
  if (e.phase == "began") {
    sq->chanceForClick = true;
    sq->touchStartX = e.x;
    if (sq->inside) sq->inside->setFillColor(0.5, 1, 0.5);
    in.setFocus(sq.get(), e.id);
    onTouch(e);
    return true;
  }
  if (in.focus(e.id) != sq.get()) return false;  // a drag from elsewhere passing over
  if (e.phase == "moved") {
    if (std::fabs(e.x - sq->touchStartX) > kTapSlop) {
      sq->chanceForClick = false;
      white();
    }
    onTouch(e);
    return true;
  }
  in.setFocus(nullptr, e.id);
  white();
  if (e.phase == "ended" && sq->chanceForClick) {
    playSound(mouse_click, 1, true);
    // The finger may have moved the pages within the tap slop.
    returnToSettled();
    newLevelPopup(*sq, e.x, e.y);
    return true;
  }
  onTouch(e);
  return true;
}

std::shared_ptr<StagePage> buildStagePage(int k) {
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
  if (auto banner = utils::newImageRect(*page, "level_select/Banner_" + std::to_string(k) + "_323x118.png", 323, 118))
    banner->setPosition(_W2, screenTop + 40 + _font_offset);
  const stage_definition& def = stages[static_cast<size_t>(k)];
  for (int j = 1; j <= def.levelCount(); ++j) {
    LevelProgress p = levelProgress(k, j);
    auto sq = newLevelSquare(*page, k, j, p.unlocked, p.best, p.stars);
    const double* dx = entry(def.level_offset_from_center_x, j);
    const double* dy = entry(def.level_offset_from_center_y, j);
    sq->setPosition(dx ? _W2 + *dx * (_W2 - screenLeft) / 160 : 0, dy ? _H2 + *dy * (_H2 - screenTop) / 240 : 0);
  }
  return page;
}

void drawHomeButton(Group& view) {
  auto home = utils::newImageRect(view, "btn_home_45x48_2x.png", 45, 48);
  if (!home) return;
  home->setPosition(screenLeft + 25, screenTop + 25);
  screens::makePressable(home, [](TouchEvent&) {
    engine().scenes().gotoScene("title_screen");
    utils::revmob_show_chance(revmob_chance_backtohome);
    logEventBoth("backToHome");
  }, {[] { return mapPopupShowing; }, true});
}

}  // namespace

std::string levelTitle(int stage, int level) {
  if (stage < 0 || stage > stagesLength()) return {};
  const auto* text = entry(stages[static_cast<size_t>(stage)].level_text, level);
  return text && !text->empty() ? (*text)[0] : std::string();
}

LevelProgress levelProgress(int stage, int level) {
  LevelProgress p;
  int ps = stage, pl = level - 1;
  if (pl < 1) {
    ps = stage - 1;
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
  if (best <= 0) return "Best Score: none";
  char b[64];
  if (survivor)
    std::snprintf(b, sizeof b, "Your Best: %.14g", best);  // a count: a plain number
  else
    std::snprintf(b, sizeof b, "Your Best: %.1f sec", best);
  return b;
}

bool onTouch(TouchEvent& e) {
  if (mapPopupShowing) return false;
  if (e.phase == "began") {
    g_dragging = true;
    g_lastX = e.x;
    return true;
  }
  if (!g_dragging) return false;
  if (e.phase == "moved") {
    double dx = e.x - g_lastX;
    g_lastX = e.x;
    for (auto& page : stagePages) page->translate(dx, 0);
    scrollOffset -= dx;
  } else if (e.phase == "ended") {
    settleAfterDrag();
  } else if (e.phase == "cancelled") {
    returnToSettled();
  }
  return true;
}

void removeMapPagingListener() {
  if (g_pagingListener) engine().input().removeTouchListener(g_pagingListener);
  g_pagingListener = 0;
  g_dragging = false;
}

void scrollToPlayableStage() {
  if (_current_stage < 1 || _current_stage > stagesLength()) return;
  scrollOffset = (_current_stage - 1) * screenWidth;
  movePagesTo(scrollOffset, _current_stage * kPageMs, "level_select_stage");
  settledOffset = scrollOffset;
}

std::shared_ptr<LevelSquare> newLevelSquare(Group& parent, int stage, int level, bool unlocked, double best,
                                            int stars) {
  auto sq = make<LevelSquare>();
  sq->s = stage;
  sq->level = level;
  sq->unlocked = unlocked;
  sq->levelPreviousBest = best;
  sq->levelStarsCompleted = stars;
  const double bw = 153.0 / 3, bh = 136.0 / 3;
  sq->inside = utils::newImageRect(*sq, buildingFile(stage, level), bw, bh);
  if (!unlocked) utils::newImageRect(*sq, "level_select/Lock_Small_62x65.png", 31, 32.5);
  const double labelY = bh / 2 + 8;
  const double labelScale = 0.24;
  auto strip = utils::newImageRect(*sq, "level_select/level_title_bg.png", 64, 13);
  auto text = label(*sq, ZORP_FONT2, std::to_string(level) + ". " + levelTitle(stage, level), "white", labelScale, 0,
                    labelY);
  if (strip) {
    strip->setWidth(text->width() * labelScale + 16);
    strip->setY(labelY);
  }
  if (unlocked)
    if (auto star = utils::newImageRect(*sq, starFilename(stars), 47, 15)) star->setY(labelY + 15);
  parent.insert(sq);
  std::weak_ptr<LevelSquare> weak = sq;
  sq->touch = [weak](TouchEvent& e) {
    auto s = weak.lock();
    return s ? onSquareTouch(s, e) : false;
  };
  if (unlocked && best < 0) utils::pulseToBigger(sq);
  return sq;
}

std::shared_ptr<Group> newLevelPopup(const LevelSquare& sq, double touchX, double touchY) {
  if (!g_view) return nullptr;
  mapPopupShowing = true;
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
  g_view->insert(g);
  screens::growPopup(g, touchX, touchY);

  std::weak_ptr<Group> weak = g;
  auto choose = [weak, stage, level] {
    _repeating_last_level = false;
    _current_stage = stage;
    _current_level = level;
    if (auto p = weak.lock()) p->removeSelf();
    mapPopupShowing = false;
  };
  screens::makePressable(panel.close, [weak, touchX, touchY](TouchEvent&) {
    mapPopupShowing = false;
    if (auto p = weak.lock()) screens::shrinkPopup(p, touchX, touchY);
  }, {nullptr, true});
  screens::makePressable(play, [choose](TouchEvent&) {
    choose();
    engine().scenes().gotoScene("game", 250);
  }, {nullptr, true});
  screens::makePressable(board, [choose, title](TouchEvent& t) {
    choose();
    if (fb_utils::IsLoggedIn() || engine().device().simulator) {
      leaderboard_utils::level_id = title;
      engine().scenes().gotoScene("leaderboard", 250);
      logEventBoth("View Leaderboard " + title);
    } else {
      newLeaderboardLoginPopup(t.x, t.y);
    }
  }, {nullptr, true});
  return g;
}

std::shared_ptr<Group> newLeaderboardLoginPopup(double touchX, double touchY) {
  if (!g_view) return nullptr;
  return screens::newLoginPopup(*g_view, "Leaderboards!",
                                "Pellimar uses Facebook to keep track of online leaderboards.||Login to Facebook now "
                                "to participate!",
                                touchX, touchY, mapPopupShowing, [] {
                                  _repeating_last_level = false;
                                  fb_utils::LoginOnly();
                                });
}

void StageMapScene::entered(Group& view) {
  engine().scenes().purgeOthers();
  g_view = &view;
  mapPopupShowing = false;
  settledOffset = scrollOffset = 0;
  stagePages.clear();
  for (int k = 1; k <= stagesLength() + 1; ++k) {
    auto page = buildStagePage(k);
    view.insert(page);
    stagePages.push_back(page);
  }
  removeMapPagingListener();
  g_pagingListener = engine().input().addTouchListener(onTouch);
  scrollToPlayableStage();
  drawHomeButton(view);
  screens::drawMusicButton(view, false);
}

void StageMapScene::exited(Group& view) {
  cancelAllStashed();
  while (view.numChildren() > 0) view.child(0)->removeSelf();
  stagePages.clear();
  removeMapPagingListener();
  mapPopupShowing = false;
  g_view = nullptr;
}

}  // namespace pellimar
