#pragma once
// Blends that SDL's software renderer leaves to its slowest, most general routines,
// done here with the same arithmetic on the target's pixels: a rectangle of one
// colour, and a picture tinted or faded. The bytes come out as SDL's.
#include <SDL.h>

namespace platform {

// Whether the target's pixels can be blended here: 32 bits, 8 per channel, with alpha.
bool blendableTarget(const SDL_PixelFormat& f);

// What SDL's rectangle blend leaves in r (already inside the target) for colour c.
void blendRect(SDL_Surface& target, const SDL_Rect& r, SDL_Color c);

// Whether SDL blends src onto a target of format dst, tinted or faded by mod, with
// its general routine (it has no faster one for that pair of formats).
bool generalBlend(Uint32 src, const SDL_PixelFormat& dst, SDL_Color mod);
// What that routine leaves when it blends the part of src at from onto to (same size,
// inside the target).
void blendModulated(const SDL_Surface& src, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                    SDL_Color mod);

// Whether SDL blends an unmodulated ARGB8888 picture with per-pixel alpha onto a target
// of format dst with its general routine, as blendPixelAlpha does.
bool generalPixelAlpha(Uint32 src, const SDL_PixelFormat& dst);
// What that routine leaves when it blends n ARGB8888 pixels onto n pixels of the target.
void blendPixelAlpha(const Uint32* src, Uint32* dst, int n, const SDL_PixelFormat& df);

}  // namespace platform
