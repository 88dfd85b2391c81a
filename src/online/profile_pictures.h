#pragma once
// The leaderboard players' profile pictures, cached in the documents directory as
// "fb<UID>.jpg". A picture is downloaded from the social network's graph address (a
// setting) beside its place and kept only when it came whole with status 200 and is a
// small JPEG or PNG; only a few download at once, and the cache keeps a bounded number
// of pictures. Nothing is looked up or written for a UID that is not decimal digits.
#include <functional>
#include <memory>
#include <string>

#include "platform/display.h"

namespace pellimar::profile_pictures {

constexpr int kMaxDownloadsAtOnce = 3;
constexpr std::size_t kMaxCachedPictures = 200;

// "fb<UID>.jpg", or empty when uid is no user id.
std::string fileName(const std::string& uid);
// The cached picture at its natural size, shrunk to fit the box; nothing when there is
// none. A cached file that is not a picture is deleted.
std::shared_ptr<platform::Image> cachedPicture(const std::string& uid, double boxW, double boxH);
// Fetches the picture of uid into the cache; done runs when the download has ended,
// kept or not, while owner is alive (a download whose owner has gone only leaves its
// file). False, with nothing started, for a UID that is not an id or without a graph address.
bool download(const std::string& uid, std::weak_ptr<void> owner, std::function<void()> done);
// Takes back what owner asked for uid while the download waits its turn: true when it
// was waiting (its done never runs; nobody else waiting, it is not fetched); false once
// it has started, or when owner asked nothing for uid.
bool withdraw(const std::string& uid, const std::weak_ptr<void>& owner);
// Forgets every download (a new engine) and removes the files that downloads of a run
// killed mid-way left.
void reset();

}  // namespace pellimar::profile_pictures
