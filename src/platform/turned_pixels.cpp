/*
 * Maps every pixel of a turned picture's box back to the picture it came from and writes the
 * pixels out row by row. planTurn fixes the box, the fixed-point steps and whether the angle is a
 * whole quarter turn; turnReads and turnPart then work from that plan and need the same picture
 * size it was made with. Quarter turns are copied through integer steps in columns and rows, other
 * angles are sampled from a start that rowStart works out afresh for each row. No state is kept
 * between calls, so a part can be made alone.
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
  // Rotates the point about c: shift c to the origin, turn, shift back.
  sx -= c.x;
  sy -= c.y;
  dx = cs * sx - sn * sy;
  dy = sn * sx + cs * sy;
  dx += c.x;
  dy += c.y;
}

// The pitch is in bytes and may exceed four times the width, so the row is found on a byte pointer
// before indexing pixels. There is no bounds check; the caller tests x and y first.
inline Uint32 pixelAt(const SDL_Surface& s, int x, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch)[x];
}

// One byte lane between four neighbours, as SDL interpolates each channel.
inline Uint32 lane(Uint32 c00, Uint32 c01, Uint32 c10, Uint32 c11, int ex, int ey, int shift) {
  // Two blends along the rows, then one between them, with fractions in 1/65536. From 10 to 20 at
  // ex 32768, 10 * 32768 >> 16 is 5, giving 15. A falling pair rounds down too: 20 to 10 at ex 1
  // gives 19.
  int a = (c00 >> shift) & 0xff, b = (c01 >> shift) & 0xff, c = (c10 >> shift) & 0xff, d = (c11 >> shift) & 0xff;
  int t1 = ((((b - a) * ex) >> 16) + a) & 0xff;
  int t2 = ((((d - c) * ex) >> 16) + c) & 0xff;
  return static_cast<Uint32>(((((t2 - t1) * ey) >> 16) + t1) & 0xff) << shift;
}

#if defined(__SSE2__)
// (d * f) >> 16 for signed 16-bit lanes d and a 16-bit fraction f (0..65535), exact:
// the signed high half takes f as f - 65536 from 32768 on, which takes d off.
inline __m128i mulFraction(__m128i d, int f) {
  // Example: d = 100 and f = 49152. As a signed short f is -16384, so the high half is -25; f >>
  // 15 is 1, the mask is all ones, and adding d gives 75.
  __m128i r = _mm_mulhi_epi16(d, _mm_set1_epi16(static_cast<short>(f)));
  return _mm_add_epi16(r, _mm_and_si128(d, _mm_set1_epi16(static_cast<short>(-(f >> 15)))));  // no branch to guess
}

// The four channels of one pixel between its four neighbours, all at once.
inline Uint32 blendPixel(const Uint32* r0, const Uint32* r1, int ex, int ey) {
  const __m128i zero = _mm_setzero_si128();
  // Loads eight bytes, a pixel and its right neighbour, so both must lie inside the row. Widening
  // to 16 bits leaves room for negative differences.
  __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);  // c00 c01
  __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);  // c10 c11
  // Regrouped by column, so one multiply blends the upper and the lower row together.
  __m128i left = _mm_unpacklo_epi64(top, bottom), right = _mm_unpackhi_epi64(top, bottom);
  __m128i t = _mm_add_epi16(left, mulFraction(_mm_sub_epi16(right, left), ex));  // t1 t2
  __m128i t2 = _mm_unpackhi_epi64(t, t);
  // Just the low four lanes count from here on; the high ones are dropped when the low 32 bits are
  // taken.
  __m128i v = _mm_add_epi16(t, mulFraction(_mm_sub_epi16(t2, t), ey));
  return static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, zero)));
}
#endif

// One row of the smooth turn; sdx, sdy step through the source in 16.16. A window
// that is not the whole picture is checked pixel by pixel.
template <bool flipX, bool flipY, bool windowed>
void smoothRow(const TurnSource& src, int sdx, int sdy, int icos, int isin, int n, Uint32* out) {
  // sw and sh bound the whole picture, lastX and lastY the window held in memory; the two differ
  // when only a part was supplied.
  const int sw = src.w - 1, sh = src.h - 1;
  const Uint8* base = static_cast<const Uint8*>(src.pixels.pixels);
  const int pitch = src.pixels.pitch, lastX = src.pixels.w - 1, lastY = src.pixels.h - 1;
  for (int x = 0; x < n; ++x, sdx += icos, sdy += isin) {
    int dx = sdx >> 16, dy = sdy >> 16;
    if (flipX) dx = sw - dx;
    if (flipY) dy = sh - dy;
    // The last column and row are refused because each sample also reads the pixel to the right
    // and below. A picture one pixel wide or high therefore comes out all zero here.
    if (!(dx > -1 && dy > -1 && dx < sw && dy < sh)) {
      out[x] = 0;
      continue;
    }
    const int wx = dx - src.x, wy = dy - src.y;
    if (windowed && !(wx >= 0 && wy >= 0 && wx < lastX && wy < lastY)) {
      out[x] = 0;
      continue;
    }
    const Uint32* r0 = reinterpret_cast<const Uint32*>(base + wy * pitch) + wx;
    const Uint32* r1 = reinterpret_cast<const Uint32*>(base + (wy + 1) * pitch) + wx;
    Uint32 c00 = r0[0], c01 = r0[1], c10 = r1[0], c11 = r1[1];
    if ((c00 | c01 | c10 | c11) == 0) {  // between nothing but clear pixels
      out[x] = 0;
      continue;
    }
    // The position is mirrored but the fractions are not, so the neighbours change places instead:
    // under flipX a growing ex leans towards the lower column.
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
    // blendPixel reads memory directly and would miss the swaps above, so mirrored rows take the
    // lane path, which does the same arithmetic.
    if (!flipX && !flipY) {
      out[x] = blendPixel(r0, r1, ex, ey);
      continue;
    }
#endif
    out[x] = lane(c00, c01, c10, c11, ex, ey, 0) | lane(c00, c01, c10, c11, ex, ey, 8) |
             lane(c00, c01, c10, c11, ex, ey, 16) | lane(c00, c01, c10, c11, ex, ey, 24);
  }
}

// Picks the variant once per row, so the flip and window tests are compile-time constants inside
// the pixel loop.
template <bool windowed>
void smoothRowFlipped(const TurnSource& src, const Turn& t, int sdx, int sdy, int n, Uint32* out) {
  auto fn = t.flipX ? (t.flipY ? smoothRow<true, true, windowed> : smoothRow<true, false, windowed>)
                    : (t.flipY ? smoothRow<false, true, windowed> : smoothRow<false, false, windowed>);
  fn(src, sdx, sdy, t.icos, t.isin, n, out);
}

// A step through the whole picture in pixels and rows.
struct Step {
  long c = 0, r = 0;
  Step operator+(Step o) const { return {c + o.c, r + o.r}; }
  Step operator-() const { return {-c, -r}; }
  Step operator*(long k) const { return {c * k, r * k}; }
};

// A quarter turn takes box pixel (x, y) from the picture's pixel origin + y * row + x * across.
struct QuarterSteps {
  // Counted in columns and rows, not bytes, so turnReads can use the same steps without a surface.
  Step origin, across, row;
};

// Example: w = 3, h = 2, quarter 1, no mirror. across is (0, -1) and origin (0, 1), so the first
// box row reads column 0 upwards, (0, 1) then (0, 0). down is (1, 2); with a box width of 2, row
// becomes (1, 0), and the next row starts at (1, 1).
QuarterSteps quarterSteps(const Turn& t, int w, int h) {
  const Step pixel = t.flipX ? Step{-1, 0} : Step{1, 0};
  const Step line = t.flipY ? Step{0, -1} : Step{0, 1};
  Step across, down;
  int signX = 1, signY = 1;
  switch (t.quarter) {
    case 0: across = pixel; down = line + -(across * w); break;
    case 1: across = -line; down = pixel + -(across * h); signY = -1; break;
    case 2: across = -pixel; down = -(across * w) + -line; signX = signY = -1; break;
    default: across = line; down = -(across * h) + -pixel; signX = -1; break;
  }
  // pixel and line already run backwards when mirrored, so the starting end must change with them.
  if (t.flipX) signX = -signX;
  if (t.flipY) signY = -signY;
  Step origin{signX < 0 ? w - 1 : 0, signY < 0 ? h - 1 : 0};
  return {origin, across, across * t.box.w + down};
}

// Nothing is checked per pixel: part must lie inside the box, and the window must hold what it
// reads.
void turnQuarter(const TurnSource& src, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch) {
  const QuarterSteps q = quarterSteps(t, src.w, src.h);
  const int pitch = src.pixels.pitch;
  const long acrossBytes = q.across.c * 4 + q.across.r * pitch;
  const Uint8* base = static_cast<const Uint8*>(src.pixels.pixels);
  for (int y = 0; y < part.h; ++y) {
    const Step at = q.origin + q.row * (part.y + y) + q.across * part.x;
    const Uint8* sp = base + (at.r - src.y) * pitch + (at.c - src.x) * 4;
    Uint32* dp = reinterpret_cast<Uint32*>(out + y * outPitch);
    for (int x = 0; x < part.w; ++x, sp += acrossBytes) std::memcpy(dp + x, sp, 4);
  }
}

// Where row y of the part starts in the source, in 16.16, as SDL steps to it.
void rowStart(const Turn& t, const SDL_Rect& part, int y, int& sdx, int& sdy) {
  // Box pixels are taken at their centres (+ 0.5), and half a source pixel comes off again, so
  // that a whole number in the result means a source pixel's centre.
  const int cx = static_cast<int>(t.centre.x * 65536.0), cy = static_cast<int>(t.centre.y * 65536.0);
  const int half = 1 << 15;
  double srcX = (t.box.x + 0 + 0.5 - t.centre.x);
  double srcY = (t.box.y + (part.y + y) + 0.5 - t.centre.y);
  sdx = static_cast<int>((t.icos * srcX - t.isin * srcY) + cx - half);
  sdy = static_cast<int>((t.isin * srcX + t.icos * srcY) + cy - half);
  // SDL steps from the box's left edge one pixel at a time; wrap the same way.
  sdx = static_cast<int>(static_cast<unsigned>(sdx) + static_cast<unsigned>(part.x) * static_cast<unsigned>(t.icos));
  sdy = static_cast<int>(static_cast<unsigned>(sdy) + static_cast<unsigned>(part.x) * static_cast<unsigned>(t.isin));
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
  // The corners are the centres of the outermost pixels, hence the half-pixel inset.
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
  // Only an exact multiple of 90 passes: 45 gives 0 against 0.5. -90 gives -1, which becomes 3,
  // and 450 gives 5, which becomes 1.
  int quarter = static_cast<int>(angle / 90);
  if (quarter == angle / 90) {
    quarter %= 4;
    if (quarter < 0) quarter += 4;
    t.quarter = quarter;
    // The rounded corners need not span the picture's exact sides, and quarterSteps relies on
    // box.w being one of them. The box's position still comes from the corners.
    if (quarter & 1) {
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
  // Truncated, not rounded: a cosine of 0.75 becomes 49152.
  t.isin = static_cast<int>(sangle * 65536.0);
  t.icos = static_cast<int>(cangle * 65536.0);
  return t;
}

SDL_Rect turnReads(const Turn& t, const SDL_Rect& part, int w, int h) {
  // The bounds start crossed, so added positions can only widen them.
  long x0 = w, y0 = h, x1 = -1, y1 = -1;
  auto add = [&](long c, long r) {
    x0 = std::min(x0, c);
    y0 = std::min(y0, r);
    x1 = std::max(x1, c);
    y1 = std::max(y1, r);
  };
  const int lastX = std::max(part.w - 1, 0), lastY = std::max(part.h - 1, 0);
  if (t.quarter >= 0) {
    const QuarterSteps q = quarterSteps(t, w, h);
    // The mapping is linear, so the part's four corners hold the extremes.
    for (int y : {0, lastY})
      for (int x : {0, lastX}) {
        Step at = q.origin + q.row * (part.y + y) + q.across * (part.x + x);
        add(at.c, at.r);
      }
  } else {
    for (int y : {0, lastY}) {
      int sdx = 0, sdy = 0;
      rowStart(t, part, y, sdx, sdy);
      for (int x : {0, lastX}) {
        // Jumps straight to pixel x; unsigned arithmetic wraps to the same value as adding icos x
        // times.
        long dx = static_cast<int>(static_cast<unsigned>(sdx) + static_cast<unsigned>(x) * static_cast<unsigned>(t.icos)) >> 16;
        long dy = static_cast<int>(static_cast<unsigned>(sdy) + static_cast<unsigned>(x) * static_cast<unsigned>(t.isin)) >> 16;
        if (t.flipX) dx = w - 1 - dx;
        if (t.flipY) dy = h - 1 - dy;
        add(dx, dy);
      }
    }
    // Each sample reads its right and lower neighbours too; the rows' starts round.
    x0 -= 2;
    y0 -= 2;
    x1 += 3;
    y1 += 3;
  }
  // Example: w = 10 and sampled columns 8 to 12 widen to 6 to 15, are cut to 6 to 9, and give a
  // width of 4.
  x0 = std::max(x0, 0L);
  y0 = std::max(y0, 0L);
  x1 = std::min(x1, static_cast<long>(w) - 1);
  y1 = std::min(y1, static_cast<long>(h) - 1);
  if (x1 < x0 || y1 < y0) return {0, 0, 0, 0};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0 + 1), static_cast<int>(y1 - y0 + 1)};
}

void turnPart(const TurnSource& src, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch) {
  if (t.quarter >= 0) return turnQuarter(src, t, part, out, outPitch);
  const bool whole = src.x == 0 && src.y == 0 && src.pixels.w == src.w && src.pixels.h == src.h;
  const int sw = src.w - 1, sh = src.h - 1;
  for (int y = 0; y < part.h; ++y) {
    int sdx = 0, sdy = 0;
    rowStart(t, part, y, sdx, sdy);
    Uint32* row = reinterpret_cast<Uint32*>(out + y * outPitch);
    if (t.smooth) {
      if (whole)
        smoothRowFlipped<false>(src, t, sdx, sdy, part.w, row);
      else
        smoothRowFlipped<true>(src, t, sdx, sdy, part.w, row);
      continue;
    }
    for (int x = 0; x < part.w; ++x, sdx += t.icos, sdy += t.isin) {
      int dx = sdx >> 16, dy = sdy >> 16;
      Uint32 p = 0;
      // A negative position turns into a huge unsigned number, so one comparison tests both ends.
      // Unlike the smooth path, the last column and row count, as no neighbour is read.
      if (static_cast<unsigned>(dx) < static_cast<unsigned>(src.w) && static_cast<unsigned>(dy) < static_cast<unsigned>(src.h)) {
        if (t.flipX) dx = sw - dx;
        if (t.flipY) dy = sh - dy;
        const int wx = dx - src.x, wy = dy - src.y;
        if (wx >= 0 && wy >= 0 && wx < src.pixels.w && wy < src.pixels.h) p = pixelAt(src.pixels, wx, wy);
      }
      row[x] = p;
    }
  }
}

}  // namespace platform
