#pragma once
// Another player's replay (the recorder's document, fetched from the game server), read
// for playing back. Its top level is taken whole or not at all: a missing key, a value of
// the wrong type, a screen size out of range, or more objects, events or records
// than the recorder writes refuse the document. A single broken event or record is left out,
// and an object whose size or picture name is no good is kept but never shown.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay_record.h"

namespace pellimar {

// The most a replay holds: the recorder keeps its documents within them (a long survival
// play of a thousand jewels registers some 2000 objects), and beyond them a document is
// refused.
constexpr std::size_t kMaxReplayObjects = 4000;
constexpr std::size_t kMaxReplayEvents = 30000;
constexpr std::size_t kMaxReplayRecords = 250000;
// The most bytes the recorder's document takes once quoted as the reply's replay text;
// the rest of the reply's cap (kMaxReplayReplyBytes) is room for the reply around it.
constexpr std::size_t kMaxReplayDocumentBytes = 3584 * 1024;
// The recording screen's sides, in content units. The player's controls take
// kReplayControlsHeight below the replay: a screen not above it leaves nothing to show.
constexpr double kMaxReplayScreenSide = 4096;
constexpr double kReplayControlsHeight = 85;
// An object is drawn at most this large (content units, before the scales), and its
// scales stay within this much of 0, so that no picture grows without bound. Nor is
// an object drawn, scales and all, longer than the recording screen's diagonal: so
// large, it could never have been seen whole.
constexpr double kMaxReplayObjectSide = 1024;
constexpr double kMaxReplayObjectScale = 4;
// The last event of a play lies within a day of its start.
constexpr double kMaxReplayTimeMs = 86400000;
constexpr std::size_t kMaxReplayModelBytes = 64;
constexpr std::size_t kMaxReplayImageNameBytes = 128;

struct ReplayDocumentObject {
  double w = 0, h = 0;
  std::string fn;  // a safe image name; empty: the object is never shown
};

struct ReplayDocumentEvent {
  char t = 'b';  // 'f' a frame sample, 'k' a key event; any other type changes nothing
  double ts = 0;  // ms since the recording started
  std::vector<ReplayRecord> o;  // ids within objects
};

struct ReplayDocument {
  double sw = 0, sh = 0;
  std::string model;  // for the screen
  std::vector<ReplayDocumentObject> objects;  // object id n is objects[n - 1]
  std::vector<ReplayDocumentEvent> events;
  std::size_t skippedEvents = 0, skippedRecords = 0;  // left out as broken
};

// The document in text, checked; nothing, with the reason in why, when its top level is
// at fault.
std::optional<ReplayDocument> readReplayDocument(std::string_view text, std::string& why);

}  // namespace pellimar
