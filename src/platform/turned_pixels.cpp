/*
 * Turns a 32-bit image by any angle, with optional mirroring, in two stages. planTurn() works out
 * the box the turned image fills and the fixed-point steps through the source; turnPart() then
 * fills any rectangle of that box from the plan. Multiples of 90 degrees are copied pixel by
 * pixel, while other angles take either the nearest source pixel or a blend of four. Each box
 * pixel is found from the box's left edge, so its value doesn't depend on how the box is divided
 * into parts.
 */
#include "platform/turned_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The arithmetic below follows SDL's own step for step (the same doubles, the same
// truncations, the same 16.16 stepping): any shortcut would move pixels.
void corner(double sx, double sy, double sn, double cs, const SDL_FPoint& c, double& dx, double& dy) {
  // Turns a point about c. With y pointing down, a positive angle is clockwise: at 90 degrees, (1,
  // 0) about the origin goes to (0, 1).
  sx -= c.x;
  sy -= c.y;
  dx = cs * sx - sn * sy;
  dy = sn * sx + cs * sy;
  dx += c.x;
  dy += c.y;
}

inline Uint32 pixelAt(const SDL_Surface& s, int x, int y) {
  // pitch counts bytes, so the row is found on a byte pointer before the cast. There is no range
  // check here; the caller makes it.
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch)[x];
}

// One byte lane between four neighbours, as SDL interpolates each channel.
inline Uint32 lane(Uint32 c00, Uint32 c01, Uint32 c10, Uint32 c11, int ex, int ey, int shift) {
  int a = (c00 >> shift) & 0xff, b = (c01 >> shift) & 0xff, c = (c10 >> shift) & 0xff, d = (c11 >> shift) & 0xff;
  // ex and ey are fractions of 65536: from 100 to 200 with ex 32768 gives 150. The shift rounds a
  // negative product down, not towards zero, and mulFraction() must do the same for both paths to
  // agree.
  int t1 = ((((b - a) * ex) >> 16) + a) & 0xff;
  int t2 = ((((d - c) * ex) >> 16) + c) & 0xff;
  return static_cast<Uint32>(((((t2 - t1) * ey) >> 16) + t1) & 0xff) << shift;
}

#if defined(__SSE2__)
// (d * f) >> 16 for signed 16-bit lanes d and a 16-bit fraction f (0..65535), exact:
// the signed high half takes f as f - 65536 from 32768 on, which takes d off.
inline __m128i mulFraction(__m128i d, int f) {
  // For d 100 and f 49152 (three quarters), f is read as -16384, the high half is -25, and adding
  // d gives 75.
  __m128i r = _mm_mulhi_epi16(d, _mm_set1_epi16(static_cast<short>(f)));
  return f >= 32768 ? _mm_add_epi16(r, d) : r;
}

// The four channels of one pixel between its four neighbours, all at once.
inline Uint32 blendPixel(const Uint32* r0, const Uint32* r1, int ex, int ey) {
  // Loads two adjacent pixels from each row, so r0[1] and r1[1] must lie inside the source. Bytes
  // are widened to 16 bits to leave room for signed differences.
  const __m128i zero = _mm_setzero_si128();
  __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);  // c00 c01
  __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);  // c10 c11
  // Regrouped by column, so one step blends both rows sideways and a second blends the two results
  // downwards.
  __m128i left = _mm_unpacklo_epi64(top, bottom), right = _mm_unpackhi_epi64(top, bottom);
  __m128i t = _mm_add_epi16(left, mulFraction(_mm_sub_epi16(right, left), ex));  // t1 t2
  __m128i t2 = _mm_unpackhi_epi64(t, t);
  __m128i v = _mm_add_epi16(t, mulFraction(_mm_sub_epi16(t2, t), ey));
  return static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));
}
#endif

// One row of the smooth turn; sdx, sdy step through the source in 16.16.
template <bool flipX, bool flipY>
void smoothRow(const SDL_Surface& src, int sdx, int sdy, int icos, int isin, int n, Uint32* out) {
  const int sw = src.w - 1, sh = src.h - 1;
  const Uint8* base = static_cast<const Uint8*>(src.pixels);
  const int pitch = src.pitch;
  for (int x = 0; x < n; ++x, sdx += icos, sdy += isin) {
    // The shift rounds down, so a position just left of or above the image gives -1 and is
    // rejected below.
    int dx = sdx >> 16, dy = sdy >> 16;
    if (flipX) dx = sw - dx;
    if (flipY) dy = sh - dy;
    // The last column and row are excluded as starting points because the blend also reads the
    // pixel to the right and the row below. What falls outside becomes 0.
    if (!(dx > -1 && dy > -1 && dx < sw && dy < sh)) {
      out[x] = 0;
      continue;
    }
    const Uint32* r0 = reinterpret_cast<const Uint32*>(base + dy * pitch) + dx;
    const Uint32* r1 = reinterpret_cast<const Uint32*>(base + (dy + 1) * pitch) + dx;
    Uint32 c00 = r0[0], c01 = r0[1], c10 = r1[0], c11 = r1[1];
    // The fractions still run in the unmirrored direction, so the neighbours trade places to
    // match.
    if (flipX) {
      std::swap(c00, c01);
      std::swap(c10, c11);
    }
    if (flipY) {
      std::swap(c00, c10);
      std::swap(c01, c11);
    }
    const int ex = sdx & 0xffff, ey = sdy & 0xffff;
#if defined(__SSE2__)
    // The vector path takes neighbours in memory order, so mirrored rows use the scalar one.
    if (!flipX && !flipY) {
      out[x] = blendPixel(r0, r1, ex, ey);
      continue;
    }
#endif
    out[x] = lane(c00, c01, c10, c11, ex, ey, 0) | lane(c00, c01, c10, c11, ex, ey, 8) |
             lane(c00, c01, c10, c11, ex, ey, 16) | lane(c00, c01, c10, c11, ex, ey, 24);
  }
}

void turnQuarter(const SDL_Surface& src, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch) {
  // Source steps per box pixel and per box row, in bytes.
  int bpp = t.flipX ? -4 : 4;
  int pitch = t.flipY ? -src.pitch : src.pitch;
  int incX = 0, incY = 0, signX = 1, signY = 1;
  // incX is the source step per box pixel, and incY the correction after a full box row. In case 1
  // each pixel goes up one source row; after src.h of them incY undoes the climb and moves one
  // column on, so the row step comes to bpp.
  switch (t.quarter) {
    case 0: incX = bpp; incY = pitch - src.w * incX; break;
    case 1: incX = -pitch; incY = bpp - incX * src.h; signY = -1; break;
    case 2: incX = -bpp; incY = -src.w * incX - pitch; signX = signY = -1; break;
    default: incX = pitch; incY = -incX * src.h - bpp; signX = -1; break;
  }
  if (t.flipX) signX = -signX;
  if (t.flipY) signY = -signY;
  const Uint8* base = static_cast<const Uint8*>(src.pixels);
  // A negative sign starts from the last column or row, since the steps then run backwards.
  if (signX < 0) base += (src.w - 1) * 4;
  if (signY < 0) base += (src.h - 1) * src.pitch;
  const long rowStep = static_cast<long>(t.box.w) * incX + incY;
  for (int y = 0; y < part.h; ++y) {
    // Jumps straight to the part's first pixel in this row, without walking the rows and columns
    // before it.
    const Uint8* sp = base + (part.y + y) * rowStep + static_cast<long>(part.x) * incX;
    Uint32* dp = reinterpret_cast<Uint32*>(out + y * outPitch);
    for (int x = 0; x < part.w; ++x, sp += incX) std::memcpy(dp + x, sp, 4);
  }
}

}  // namespace

Turn planTurn(int w, int h, double angle, SDL_FPoint centre, bool flipX, bool flipY, bool smooth) {
  Turn t;
  t.centre = centre;
  t.flipX = flipX;
  t.flipY = flipY;
  t.smooth = smooth;
  double rad = angle * (M_PI / 180.0);
  double sn = std::sin(rad), cs = std::cos(rad);
  double x0, x1, x2, x3, y0, y1, y2, y3;
  // The box is measured from the centres of the corner pixels, half a pixel inside the image's
  // edges, then widened to whole pixels.
  corner(0.5, 0.5, sn, cs, centre, x0, y0);
  corner(w - 0.5, 0.5, sn, cs, centre, x1, y1);
  corner(0.5, h - 0.5, sn, cs, centre, x2, y2);
  corner(w - 0.5, h - 0.5, sn, cs, centre, x3, y3);
  int minX = static_cast<int>(std::floor(std::min(std::min(x0, x1), std::min(x2, x3))));
  int maxX = static_cast<int>(std::ceil(std::max(std::max(x0, x1), std::max(x2, x3))));
  int minY = static_cast<int>(std::floor(std::min(std::min(y0, y1), std::min(y2, y3))));
  int maxY = static_cast<int>(std::ceil(std::max(std::max(y0, y1), std::max(y2, y3))));
  t.box = {minX, minY, maxX - minX, maxY - minY};
  double sangle = -sn, cangle = cs;  // the source is stepped against the turn
  int quarter = static_cast<int>(angle / 90);
  // True only for exact multiples of 90: 450 gives 5 and then 1, -90 gives -1 and then 3, while 45
  // gives 0 against 0.5 and stays a free angle.
  if (quarter == angle / 90) {
    quarter %= 4;
    if (quarter < 0) quarter += 4;
    t.quarter = quarter;
    if (quarter & 1) {
      // An odd quarter swaps width and height. turnQuarter() relies on these exact sizes for its
      // row step.
      t.box.w = h;
      t.box.h = w;
      cangle = 0;
      sangle = quarter == 1 ? -1 : 1;
    } else {
      t.box.w = w;
      t.box.h = h;
      cangle = quarter == 0 ? 1 : -1;
      sangle = 0;
    }
  }
  // 16.16 fixed point: a cosine of 0.5 becomes 32768.
  t.isin = static_cast<int>(sangle * 65536.0);
  t.icos = static_cast<int>(cangle * 65536.0);
  return t;
}

// part is relative to the box, and out points to the part's own first pixel, not the box's.
void turnPart(const SDL_Surface& src, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch) {
  if (t.quarter >= 0) return turnQuarter(src, t, part, out, outPitch);
  const int sw = src.w - 1, sh = src.h - 1;
  const int cx = static_cast<int>(t.centre.x * 65536.0), cy = static_cast<int>(t.centre.y * 65536.0);
  const int half = 1 << 15;
  for (int y = 0; y < part.h; ++y) {
    double srcX = (t.box.x + 0 + 0.5 - t.centre.x);
    double srcY = (t.box.y + (part.y + y) + 0.5 - t.centre.y);
    // Taking off half moves from pixel centres back to pixel indices: with no turn and the box at
    // 0, the 0.5 in srcX cancels it and the first pixel reads source column 0 with no fraction.
    int sdx = static_cast<int>((t.icos * srcX - t.isin * srcY) + cx - half);
    int sdy = static_cast<int>((t.isin * srcX + t.icos * srcY) + cy - half);
    // SDL steps from the box's left edge one pixel at a time; wrap the same way.
    sdx = static_cast<int>(static_cast<unsigned>(sdx) + static_cast<unsigned>(part.x) * static_cast<unsigned>(t.icos));
    sdy = static_cast<int>(static_cast<unsigned>(sdy) + static_cast<unsigned>(part.x) * static_cast<unsigned>(t.isin));
    Uint32* row = reinterpret_cast<Uint32*>(out + y * outPitch);
    if (t.smooth) {
      // Chosen once per row, so the mirroring tests are settled at compile time and not for each
      // pixel.
      auto fn = t.flipX ? (t.flipY ? smoothRow<true, true> : smoothRow<true, false>)
                        : (t.flipY ? smoothRow<false, true> : smoothRow<false, false>);
      fn(src, sdx, sdy, t.icos, t.isin, part.w, row);
      continue;
    }
    for (int x = 0; x < part.w; ++x, sdx += t.icos, sdy += t.isin) {
      int dx = sdx >> 16, dy = sdy >> 16;
      Uint32 p = 0;
      // As unsigned, a negative index becomes huge, so one comparison checks both ends. Unlike the
      // blend, this path may use the last column and row, as it reads a single pixel.
      if (static_cast<unsigned>(dx) < static_cast<unsigned>(src.w) && static_cast<unsigned>(dy) < static_cast<unsigned>(src.h)) {
        if (t.flipX) dx = sw - dx;
        if (t.flipY) dy = sh - dy;
        p = pixelAt(src, dx, dy);
      }
      row[x] = p;
    }
  }
}

}  // namespace platform
