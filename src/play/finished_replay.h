#pragma once
// The recorder's finished document, written so that every replay player takes it: its
// events thinned first as the event limit asks, then further, evenly, until the whole
// document is within the events, records and bytes a player accepts.
//
// A frame sample carries only what changed since the sample before it, so a dropped
// sample's changes go with the next sample kept (or the next kept key event that
// updates the object): the picture still ends where the play left it, and a change made
// once, such as a jewel turning opaque as it is let go, is never lost.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "online/replay_document.h"
#include "play/replay_events.h"

namespace pellimar {

// A registered object: drawn w x h with the image fn.
struct ReplayObjectEntry {
  double w = 0, h = 0;
  std::string name, fn;
};

// What a finished document may hold; a player refuses more.
struct ReplayBudget {
  std::size_t events = kMaxReplayEvents;
  std::size_t records = kMaxReplayRecords;
  std::size_t bytes = kMaxReplayDocumentBytes;  // as quotedLength counts them
};

// The bytes text takes at most once quoted inside another JSON text: a quote, a
// backslash or a slash doubled, any other byte below a blank or beyond ASCII as a \u
// escape of six.
std::size_t quotedLength(std::string_view text);

// The thinning step for n events under maxEvents: 0 (nothing dropped) when n is within
// it or the limit is negative or not a number, infinite for a limit of 0, else
// floor(n / maxEvents).
double pruningStep(std::size_t n, double maxEvents);

// Walks the events in order with a counter per kind: of the frame samples each kept one
// follows frameStep dropped ones, and of the key events each kept one follows keyStep
// dropped ones. A step of 0 keeps every event of its kind, an infinite one none. The
// changes of dropped samples are folded forward; those after the last kept sample make
// one more sample at the end. With no sample kept, the key events alone stay.
void thinEvents(std::vector<ReplayEvent>& events, double frameStep, double keyStep);

// Thins the frame samples when there are more than maxEvents events: with
// step = floor(n / maxEvents), each kept sample follows step dropped ones. Key events all
// stay, so the result can still exceed the limit. A limit of 0 drops every frame sample;
// a negative (or not-a-number) limit prunes nothing.
void pruneFrameSamples(std::vector<ReplayEvent>& events, double maxEvents);

// Bytes kept free for what is written into the document after the stop: the server's
// ScoreId in place of the recorder's, and the play's score.
constexpr std::size_t kLaterFieldsBytes = 128;

// Thins events so that, with the rest of the document taking fixedBytes (quoted), the
// document fits the budget. The frame samples go first: with the smallest step from
// pruningStep(n, maxEvents) on that fits, else all of them. Only when not even the key
// events alone fit are they thinned too, by the same rule, and one of them always stays.
void pruneToFit(std::vector<ReplayEvent>& events, double maxEvents, std::size_t fixedBytes,
                const ReplayBudget& budget = {});

// Writes the objects, the events (pruned to fit) and num_events into document, which
// holds the header and the other fields of the recording.
void finishReplay(nlohmann::json& document, const std::vector<ReplayObjectEntry>& objects,
                  std::vector<ReplayEvent> events, double maxEvents, const ReplayBudget& budget = {});

}  // namespace pellimar
