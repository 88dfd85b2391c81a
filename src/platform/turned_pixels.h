#pragma once
// A picture turned (and mirrored) pixel for pixel as SDL's software renderer turns it
// for a turned copy. Doing the turn here lets a part of the result be made alone (only
// what lands on screen) and a result be kept while the picture holds still; the result
// still goes onto the screen through SDL's own blit, so the pixels come out the same.
#include <SDL.h>

namespace platform {

struct Turn {
  SDL_Rect box;  // the turned picture's box, relative to the unturned picture's top-left
  int isin = 0, icos = 0;  // 16.16 steps through the source per pixel of the box
  int quarter = -1;  // 0..3 for a whole number of quarter turns (copied, not sampled)
  bool flipX = false, flipY = false, smooth = true;
  SDL_FPoint centre;
};

// A w x h picture turned by angle degrees (clockwise) about centre, optionally mirrored;
// smooth samples between pixels (linear scaling), else takes the nearest.
Turn planTurn(int w, int h, double angle, SDL_FPoint centre, bool flipX, bool flipY, bool smooth);

// What a turn reads from: a window of the whole picture, which is w x h (the planned
// size); the window may be all of it.
struct TurnSource {
  const SDL_Surface& pixels;  // 32-bit, the window's
  int x = 0, y = 0;  // where the window sits in the whole picture
  int w = 0, h = 0;
};

// The part of the whole w x h picture that turning part (box coordinates) reads.
SDL_Rect turnReads(const Turn& t, const SDL_Rect& part, int w, int h);

// Writes the part of the turned picture inside part (box coordinates) to out, one
// 32-bit pixel per part pixel in the source's channel order; what the picture does not
// cover is zero. The source's window holds at least what turnReads says.
void turnPart(const TurnSource& src, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch);
inline void turnPart(const SDL_Surface& whole, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch) {
  turnPart(TurnSource{whole, 0, 0, whole.w, whole.h}, t, part, out, outPitch);
}

}  // namespace platform
