/*
 * Turns the text of a recorded replay into a checked ReplayDocument: the top level first, then the
 * objects, a count of all records, and the events last. Objects have to be read before events,
 * because a record's id is checked against the object list and its scales against the size of the
 * object it names. The helpers return nothing for a piece they refuse, and their caller decides
 * whether that costs one record, one event or the whole document. Dropped events and records are
 * tallied in the document itself.
 */
#include "online/replay_document.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/utils_images.h"
#include "online/reply_fields.h"
#include "online/server_replies.h"

namespace pellimar {

using nlohmann::json;

// 3584 KiB plus 512 KiB is exactly the 4 MiB of the reply cap, so raising the document cap alone
// stops the build here.
static_assert(kMaxReplayDocumentBytes + 512 * 1024 <= kMaxReplayReplyBytes,
              "the reply that carries the largest recorded document fits its cap");

namespace {

// How far from 0 each property may lie, in the order of ReplayProp. Positions and
// offsets beyond a few hundred screens, or turns beyond a million degrees, are nonsense.
constexpr std::array<double, kReplayPropCount> kPropLimits = {
    1e5, 1e5, 1e6, 1e6, kMaxReplayObjectScale, kMaxReplayObjectScale, 1e5, 1e5};

// Both ends of the range are allowed. The type is tested first because get<double>() throws on a
// string or an object.
std::optional<double> numberWithin(const json& v, double lo, double hi) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

// A null value counts as absent, so "act": null reads like a record without "act". The pointer
// leads into o and is good only while the parsed document lives.
const json* member(const json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}

// The longest an object may be drawn on a recording screen of sw x sh.
double longestSeenWhole(double sw, double sh) { return std::hypot(sw, sh); }

// An unusable object comes back with its defaults instead of being left out: ids are positions in
// the list, so dropping the second object would make id 3 name the wrong picture.
ReplayDocumentObject readObject(const json& o, double longest) {
  ReplayDocumentObject out;
  if (!o.is_object()) return out;
  // 0 stands for no usable side, whether the value is missing, of another type, too large or 0
  // itself. On a 300 x 400 screen the diagonal is 500, so a side of 600 is refused although it is
  // below 1024.
  auto side = [&o, longest](const char* key) {
    const json* v = member(o, key);
    auto d = v ? numberWithin(*v, 0, std::min(kMaxReplayObjectSide, longest)) : std::nullopt;
    return d && *d > 0 ? *d : 0.0;
  };
  const double w = side("w"), h = side("h");
  const json* fn = member(o, "fn");
  if (w == 0 || h == 0 || !fn || !fn->is_string()) return out;
  const std::string& name = fn->get_ref<const std::string&>();
  // Looked up below the image folders only.
  if (name.size() > kMaxReplayImageNameBytes || !utils::isSafeImageName(name)) return out;
  // Filled in only after the last check, so a refused object has neither a size nor a name.
  out.w = w;
  out.h = h;
  out.fn = name;
  return out;
}

// Nothing for a record that cannot be applied as it stands, nor for one that scales its
// object beyond the longest it may be drawn.
std::optional<ReplayRecord> readRecord(const json& o, const ReplayDocument& doc, double longest) {
  if (!o.is_object()) return std::nullopt;
  const json* id = member(o, "id");
  // The upper bound keeps objects[r.id - 1] below within the list; with no objects the range 1 to
  // 0 is empty and no id passes. The floor test then refuses an id such as 2.5.
  auto n = id ? numberWithin(*id, 1, static_cast<double>(doc.objects.size())) : std::nullopt;
  if (!n || std::floor(*n) != *n) return std::nullopt;
  ReplayRecord r;
  r.id = static_cast<int>(*n);
  if (const json* act = member(o, "act")) {
    if (!act->is_string()) return std::nullopt;
    const std::string& a = act->get_ref<const std::string&>();
    if (a != "c" && a != "e") return std::nullopt;
    r.act = a[0];
  }
  // An absent property is skipped and stays unset in the record, but one that is present and out
  // of range refuses the whole record.
  for (int p = 0; p < kReplayPropCount; ++p) {
    const json* v = member(o, kReplayPropKeys[static_cast<size_t>(p)]);
    if (!v) continue;
    const double limit = kPropLimits[static_cast<size_t>(p)];
    auto value = numberWithin(*v, -limit, limit);
    if (!value) return std::nullopt;
    r.set(static_cast<ReplayProp>(p), *value);
  }
  // Each side is measured on its own, and a negative scale counts by its size. With a longest of
  // 500 and a width of 200, a scale of 2.5 gives 500 and passes, while 3 gives 600 and is refused.
  // An object with sides of 0 passes at this step.
  const ReplayDocumentObject& object = doc.objects[static_cast<std::size_t>(r.id - 1)];
  if ((r.has(ReplayProp::XS) && std::abs(r.get(ReplayProp::XS)) * object.w > longest) ||
      (r.has(ReplayProp::YS) && std::abs(r.get(ReplayProp::YS)) * object.h > longest))
    return std::nullopt;
  return r;
}

// Nothing for an event that cannot be played as it stands; its good records otherwise.
std::optional<ReplayDocumentEvent> readEvent(const json& e, ReplayDocument& doc, double longest) {
  if (!e.is_object()) return std::nullopt;
  const json* t = member(e, "t");
  const json* ts = member(e, "ts");
  auto when = ts ? numberWithin(*ts, 0, kMaxReplayTimeMs) : std::nullopt;
  if (!t || !t->is_string() || t->get_ref<const std::string&>().size() != 1 || !when) return std::nullopt;
  ReplayDocumentEvent out;
  out.t = t->get_ref<const std::string&>()[0];
  out.ts = *when;
  if (out.t != 'f' && out.t != 'k') return out;  // its records are never read
  const json* o = member(e, "o");
  if (!o) return out;
  // Too many records in one event refuse that event alone, before space is reserved for them.
  if (!o->is_array() || o->size() > kMaxReplayObjects) return std::nullopt;
  out.o.reserve(o->size());
  for (const json& record : *o) {
    // A refused record is only counted; the event is kept even if none of its records is left.
    if (auto r = readRecord(record, doc, longest))
      out.o.push_back(*r);
    else
      ++doc.skippedRecords;
  }
  return out;
}

}  // namespace

// Each return without a document sets why first; on success why is left as it was.
std::optional<ReplayDocument> readReplayDocument(std::string_view text, std::string& why) {
  auto parsed = reply::parseObject(text);
  if (!parsed) {
    why = "not a JSON object";
    return std::nullopt;
  }
  const json& d = *parsed;
  ReplayDocument doc;
  auto sw = reply::finiteNumber(d, "sw"), sh = reply::finiteNumber(d, "sh");
  if (!sw || !sh) {
    why = "no recording screen size";
    return std::nullopt;
  }
  // The height must lie strictly above the controls' 85: 85 is refused, 85.5 passes.
  if (*sw < 1 || *sw > kMaxReplayScreenSide || *sh <= kReplayControlsHeight || *sh > kMaxReplayScreenSide) {
    why = "a recording screen size out of range";
    return std::nullopt;
  }
  doc.sw = *sw;
  doc.sh = *sh;
  const json* model = member(d, "model");
  const json* objects = member(d, "objects");
  const json* events = member(d, "events");
  if (!model || !model->is_string() || !objects || !objects->is_array() || !events || !events->is_array()) {
    why = "no model, objects or events";
    return std::nullopt;
  }
  if (objects->size() > kMaxReplayObjects || events->size() > kMaxReplayEvents) {
    why = "too many objects or events";
    return std::nullopt;
  }
  doc.model = screenText(model->get_ref<const std::string&>(), kMaxReplayModelBytes);
  const double longest = longestSeenWhole(doc.sw, doc.sh);
  doc.objects.reserve(objects->size());
  for (const json& o : *objects) doc.objects.push_back(readObject(o, longest));
  // Records are counted over the whole document before one is read, so an oversized document is
  // refused before its events take up memory. The count includes records of event types that
  // readEvent leaves unread.
  std::size_t records = 0;
  for (const json& e : *events) {
    const json* o = e.is_object() ? member(e, "o") : nullptr;
    records += o && o->is_array() ? o->size() : 0;
    if (records > kMaxReplayRecords) {
      why = "too many records";
      return std::nullopt;
    }
  }
  doc.events.reserve(events->size());
  for (const json& e : *events) {
    if (auto event = readEvent(e, doc, longest))
      doc.events.push_back(std::move(*event));
    else
      ++doc.skippedEvents;
  }
  // With nothing to play the player would restart on every frame.
  if (doc.events.empty()) {
    why = "no events to play";
    return std::nullopt;
  }
  return doc;
}

}  // namespace pellimar
