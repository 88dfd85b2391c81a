#pragma once
// The shared helpers `utils`, one namespace whose parts sit in the files utils_*.h:
// images, texts, the on-screen message, pulses and the shake, values, body measures, the
// developer's log line and device listing, the server parameters and links, the rating
// prompt and the advertisement chance.
namespace pellimar::utils {

// Loading the module: the timer and transition registries and the tablet flags.
void load();

}  // namespace pellimar::utils
