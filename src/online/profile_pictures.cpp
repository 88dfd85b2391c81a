#include "online/profile_pictures.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <vector>

#include "online/social_settings.h"
#include "online/user_id.h"
#include "platform/documents_image.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/picture_file.h"

namespace pellimar::profile_pictures {

namespace fs = std::filesystem;

namespace {

// An owner that has expired, or was an empty weak_ptr from the start, counts as gone: its done is
// never called.
struct Waiter {
  std::weak_ptr<void> owner;
  std::function<void()> done;
};

struct Download {
  std::vector<Waiter> waiters;
};

// An entry lives from download() until finish() or startNext() erases it, so a UID asked for again
// meanwhile joins the same download.
std::map<std::string, Download> g_downloads;  // by UID, queued or in flight
std::deque<std::string> g_queue;
int g_inFlight = 0;

// On the social network's graph address (https only); empty while none is set.
std::string pictureURL(const std::string& uid) {
  // The UID goes into the path unescaped; that holds because download() lets only user ids
  // through.
  std::string graph = readSocialSettings().graphAddress;
  return graph.empty() ? std::string() : graph + "/" + uid + "/picture";
}

constexpr const char* kDownloadTail = ".download";

std::string partPath(const std::string& uid) { return platform::documentsPath(fileName(uid) + kDownloadTail); }

bool isCachedPictureName(const std::string& name) {
  // More than 6 characters leaves at least one between "fb" and ".jpg" and keeps the subtractions
  // from wrapping: "fb12.jpg" has 8, so the id is the 2 characters from position 2.
  return name.size() > 6 && name.compare(0, 2, "fb") == 0 && name.compare(name.size() - 4, 4, ".jpg") == 0 &&
         isUserId(name.substr(2, name.size() - 6));
}

// "fb<UID>.jpg.download", or its download's temporary.
bool isDownloadLeftover(const std::string& name) {
  std::string target = platform::downloadTargetOf(name).value_or(name);
  const std::string tail = kDownloadTail;
  return target.size() > tail.size() && target.compare(target.size() - tail.size(), tail.size(), tail) == 0 &&
         isCachedPictureName(target.substr(0, target.size() - tail.size()));
}

// Keeps the newest pictures when there are too many.
void trimCache(const std::string& keep) {
  std::error_code ec;
  std::vector<std::pair<fs::file_time_type, fs::path>> pictures;
  for (const auto& e : fs::directory_iterator(platform::documentsDir(), ec)) {
    std::string name = e.path().filename().string();
    if (!isCachedPictureName(name) || name == keep || !e.is_regular_file(ec)) continue;
    pictures.emplace_back(e.last_write_time(ec), e.path());
  }
  // The 1 stands for the picture in keep, which the loop left out. With 200 others the total is
  // 201, so extra is 1 and the oldest goes.
  if (pictures.size() + 1 <= kMaxCachedPictures) return;
  // Pairs compare by write time first, so the oldest files come to the front.
  std::sort(pictures.begin(), pictures.end());
  std::size_t extra = pictures.size() + 1 - kMaxCachedPictures;
  for (std::size_t i = 0; i < extra; ++i) fs::remove(pictures[i].second, ec);
}

void startNext();

void finish(const std::string& uid, const platform::HttpResponse& r) {
  // Given back before the waiters run, so a download() called from a done can already use the
  // slot.
  --g_inFlight;
  const std::string part = partPath(uid), name = fileName(uid);
  std::error_code ec;
  // The file is checked under its temporary name; only a good one takes the cache name, replacing
  // an older picture there.
  if (!r.networkError && r.status == 200 && platform::isAcceptablePictureFile(part)) {
    fs::rename(part, platform::documentsPath(name), ec);
    if (!ec) trimCache(name);
  } else {
    if (r.networkError) std::printf("Network error - download failed\n");
    fs::remove(part, ec);
  }
  auto it = g_downloads.find(uid);
  std::vector<Waiter> waiters;
  if (it != g_downloads.end()) {
    // Taken out and the entry erased before any done runs: a done may call download() for the same
    // UID, which then makes a new entry and leaves this list alone.
    waiters = std::move(it->second.waiters);
    g_downloads.erase(it);
  }
  for (auto& w : waiters)
    if (!w.owner.expired() && w.done) w.done();
  startNext();
}

void startNext() {
  while (g_inFlight < kMaxDownloadsAtOnce && !g_queue.empty()) {
    std::string uid = g_queue.front();
    g_queue.pop_front();
    auto it = g_downloads.find(uid);
    if (it == g_downloads.end()) continue;
    auto& waiters = it->second.waiters;
    std::erase_if(waiters, [](const Waiter& w) { return w.owner.expired(); });
    std::string url = pictureURL(uid);
    if (waiters.empty() || url.empty()) {  // nobody waits any more: not worth fetching
      g_downloads.erase(it);
      continue;
    }
    ++g_inFlight;
    std::error_code ec;
    fs::remove(partPath(uid), ec);  // a run that ended mid-download may have left one
    platform::HttpRequest req = platform::HttpRequest::download(url, partPath(uid));
    req.maxAnswerBytes = platform::PictureLimits{}.maxBytes;
    req.followRedirects = true;  // the graph host sends pictures on to where they are kept (https only)
    platform::Engine::get().http().send(std::move(req), [uid](const platform::HttpResponse& r) { finish(uid, r); });
  }
}

}  // namespace

std::string fileName(const std::string& uid) { return isUserId(uid) ? "fb" + uid + ".jpg" : std::string(); }

std::shared_ptr<platform::Image> cachedPicture(const std::string& uid, double boxW, double boxH) {
  const std::string name = fileName(uid);
  if (name.empty()) return nullptr;
  const std::string path = platform::documentsPath(name);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return nullptr;
  // The image is made only from a file that is an acceptable picture.
  if (auto img = platform::newDocumentsImage(name, boxW, boxH)) return img;
  fs::remove(path, ec);
  return nullptr;
}

bool download(const std::string& uid, std::weak_ptr<void> owner, std::function<void()> done) {
  if (!isUserId(uid) || pictureURL(uid).empty()) return false;
  auto [it, added] = g_downloads.try_emplace(uid);
  it->second.waiters.push_back({std::move(owner), std::move(done)});
  // Only the first request for a UID queues it; a later one has just added its waiter.
  if (added) g_queue.push_back(uid);
  startNext();
  return true;
}

bool withdraw(const std::string& uid, const std::weak_ptr<void>& owner) {
  auto queued = std::find(g_queue.begin(), g_queue.end(), uid);
  auto it = g_downloads.find(uid);
  if (queued == g_queue.end() || it == g_downloads.end()) return false;
  auto& waiters = it->second.waiters;
  const auto before = waiters.size();
  std::erase_if(waiters, [&owner](const Waiter& w) {
    return !w.owner.owner_before(owner) && !owner.owner_before(w.owner);
  });
  const bool withdrawn = waiters.size() != before;
  if (waiters.empty()) {
    g_downloads.erase(it);
    g_queue.erase(queued);
  }
  return withdrawn;
}

void reset() {
  g_downloads.clear();
  g_queue.clear();
  g_inFlight = 0;
  // Nothing downloads now: whatever a run killed mid-download left can go.
  platform::removeFilesWhere(platform::documentsDir(), isDownloadLeftover);
}

}  // namespace pellimar::profile_pictures
