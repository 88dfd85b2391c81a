#pragma once
// The leaderboard "leaderboard": one board of the game server, the current online
// challenge (with its countdown, and the challenge level fetched for Play) or a level's,
// with Global and Friends tabs, rows of rank, picture, name and score with Watch it and
// Challenge buttons, and Invite and Play below.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "online/server_replies.h"
#include "platform/bitmap_text.h"
#include "platform/display.h"
#include "platform/scenes.h"
#include "platform/table_view.h"

namespace pellimar {

// The lists of the last board shown and the tab chosen last: they outlive a visit.
extern std::vector<leaderboard_entry> globalLeaderboard, friendsLeaderboard;
extern int selectedTab;  // 0 Global, 1 Friends

// The table's height for the visible height: 300, 330, 350 or 385.
double leaderboardTableHeight(double visibleHeight);

// One visit of the screen: built on entry, dropped on exit. Answers that come after the
// visit ended find it gone and touch nothing.
class LeaderboardState : public std::enable_shared_from_this<LeaderboardState> {
 public:
  explicit LeaderboardState(platform::GroupPtr view);
  // Asks for the board (before anything is drawn), then builds the screen.
  void enter();
  void teardown();

  void onBoardReply();
  void onLevelReply();
  void updateCountdown();
  void fillTable();
  void renderRow(platform::TableRow& row);
  void selectTab(int tab);
  void onPictureDownloaded(const std::string& uid);

  std::shared_ptr<platform::BitmapText> title, subtitle;
  std::shared_ptr<platform::Image> back, globalTab, friendsTab, invite, play;
  std::shared_ptr<platform::TableView> table;
  int pendingDownloads = 0;

 private:
  void build();
  const std::vector<leaderboard_entry>& shownList() const;
  void setActive(const std::shared_ptr<platform::Image>& button, bool active);
  void renderPicture(platform::Group& row, int index, const std::string& uid);
  void onRowDropped(int index);

  platform::GroupPtr view_;
  bool boardShown_ = false;  // the rows show the board (not before it came, nor after a failure)
  bool left_ = false;
  std::set<std::string> picturesAsked_;  // UIDs whose download this visit started
  // The picture each rendered row asked for, while it is on its way: a row that goes out
  // of view takes back a download still waiting its turn, so a long board flung through
  // fetches the pictures of the rows it stops at, not of every row it passed.
  std::map<int, std::string> rowPictures_;
  bool picturesArrived_ = false;  // since the table was last filled
};

class LeaderboardScene : public platform::Scene {
 public:
  void entered(platform::Group& view) override;
  void exited(platform::Group& view) override;
  // The visit on show; null while the scene is not entered.
  LeaderboardState* board() const { return state_.get(); }

 private:
  std::shared_ptr<LeaderboardState> state_;
};

}  // namespace pellimar
