#include "platform/software_blends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

bool eightBitChannels(const SDL_PixelFormat& f) {
  return f.BytesPerPixel == 4 && f.Rloss == 0 && f.Gloss == 0 && f.Bloss == 0;
}

inline unsigned channel(Uint32 p, int shift) { return (p >> shift) & 255; }

// The source pixel with its channels moved to the target's places.
inline Uint32 inTargetOrder(Uint32 p, const SDL_PixelFormat& s, const SDL_PixelFormat& d) {
  return channel(p, s.Rshift) << d.Rshift | channel(p, s.Gshift) << d.Gshift | channel(p, s.Bshift) << d.Bshift |
         channel(p, s.Ashift) << d.Ashift;
}

// SDL's general blend of one pixel: tint, fade, premultiply, then over the old pixel.
inline Uint32 blendOne(Uint32 s, Uint32 d, const int shift[4], const unsigned mod[4]) {
  unsigned sa = channel(s, shift[3]) * mod[3] / 255;
  Uint32 out = (sa + (255 - sa) * channel(d, shift[3]) / 255) << shift[3];
  for (int k = 0; k < 3; ++k) {
    unsigned c = channel(s, shift[k]) * mod[k] / 255;
    if (sa < 255) c = c * sa / 255;
    out |= (c + (255 - sa) * channel(d, shift[k]) / 255) << shift[k];
  }
  return out;
}

#if defined(__SSE2__)
// x / 255 for 16-bit lanes up to 255 * 255, exact.
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels at once, lanes in the target's byte order; alpha is byte a of each pixel.
inline __m128i blendTwo(__m128i s, __m128i d, __m128i mod, int a) {
  const __m128i zero = _mm_setzero_si128();
  __m128i s16 = _mm_unpacklo_epi8(s, zero), d16 = _mm_unpacklo_epi8(d, zero);
  s16 = div255(_mm_mullo_epi16(s16, mod));  // tint and fade (255 where there is none)
  // Each pixel's alpha in all its lanes, and 255 in its alpha lane for the premultiply.
  __m128i alpha;
  switch (a) {
    case 0: alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0x00), 0x00); break;
    case 1: alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0x55), 0x55); break;
    case 2: alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xAA), 0xAA); break;
    default: alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF); break;
  }
  const __m128i alphaLane = _mm_set_epi16(a == 3 ? -1 : 0, a == 2 ? -1 : 0, a == 1 ? -1 : 0, a == 0 ? -1 : 0,
                                          a == 3 ? -1 : 0, a == 2 ? -1 : 0, a == 1 ? -1 : 0, a == 0 ? -1 : 0);
  __m128i premul = _mm_or_si128(_mm_andnot_si128(alphaLane, alpha), _mm_and_si128(alphaLane, _mm_set1_epi16(255)));
  s16 = div255(_mm_mullo_epi16(s16, premul));
  __m128i rest = div255(_mm_mullo_epi16(_mm_sub_epi16(_mm_set1_epi16(255), alpha), d16));
  return _mm_packus_epi16(_mm_add_epi16(s16, rest), zero);
}
#endif

}  // namespace

bool blendableTarget(const SDL_PixelFormat& f) { return eightBitChannels(f) && f.Amask && f.Aloss == 0; }

void blendRect(SDL_Surface& target, const SDL_Rect& r, SDL_Color c) {
  // SDL blends each channel alone: the premultiplied colour plus the rest of the old
  // value. One table per channel gives the same bytes.
  const SDL_PixelFormat& f = *target.format;
  const unsigned inva = 255 - c.a;
  auto mul = [](unsigned x, unsigned y) { return x * y / 255; };
  const unsigned add[4] = {mul(c.r, c.a), mul(c.g, c.a), mul(c.b, c.a), c.a};
  const int shift[4] = {f.Rshift, f.Gshift, f.Bshift, f.Ashift};
  Uint32 table[4][256];
  for (int k = 0; k < 4; ++k)
    for (unsigned x = 0; x < 256; ++x) table[k][x] = (mul(inva, x) + add[k]) << shift[k];
  for (int y = r.y; y < r.y + r.h; ++y) {
    Uint32* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) + y * target.pitch) + r.x;
    for (int x = 0; x < r.w; ++x) {
      Uint32 p = px[x];
      px[x] = table[0][channel(p, shift[0])] | table[1][channel(p, shift[1])] | table[2][channel(p, shift[2])] |
              table[3][channel(p, shift[3])];
    }
  }
}

namespace {

// Whether SDL blends onto dst only with its general routine: its generated ones draw
// only onto these three formats.
bool onlyGeneralRoutineOnto(const SDL_PixelFormat& dst) {
  const Uint32 d = dst.format;
  return d != SDL_PIXELFORMAT_ARGB8888 && d != SDL_PIXELFORMAT_RGB888 && d != SDL_PIXELFORMAT_BGR888 &&
         blendableTarget(dst);
}

}  // namespace

bool generalBlend(Uint32 src, const SDL_PixelFormat& dst, SDL_Color mod) {
  // A tint or fade of a picture with alpha has no dedicated routine.
  return (mod.r & mod.g & mod.b & mod.a) != 255 && SDL_PIXELLAYOUT(src) == SDL_PACKEDLAYOUT_8888 &&
         SDL_ISPIXELFORMAT_ALPHA(src) && onlyGeneralRoutineOnto(dst);
}

void blendModulated(const SDL_Surface& src, const SDL_Rect& from, SDL_Surface& target, const SDL_Rect& to,
                    SDL_Color mod) {
  const SDL_PixelFormat &sf = *src.format, &df = *target.format;
  const bool sameOrder = sf.Rshift == df.Rshift && sf.Gshift == df.Gshift && sf.Bshift == df.Bshift;
  // SDL tints only when some colour is off white, fades only below full alpha.
  const bool tint = (mod.r & mod.g & mod.b) != 255;
  const unsigned m[4] = {tint ? mod.r : 255u, tint ? mod.g : 255u, tint ? mod.b : 255u, mod.a};
  const int shift[4] = {df.Rshift, df.Gshift, df.Bshift, df.Ashift};
#if defined(__SSE2__)
  short lanes[4];
  for (int k = 0; k < 4; ++k) lanes[shift[k] / 8] = static_cast<short>(m[k]);
  const __m128i modv = _mm_set_epi16(lanes[3], lanes[2], lanes[1], lanes[0], lanes[3], lanes[2], lanes[1], lanes[0]);
  const int alphaByte = df.Ashift / 8;
#endif
  for (int y = 0; y < to.h; ++y) {
    const Uint32* s =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src.pixels) + (from.y + y) * src.pitch) + from.x;
    Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target.pixels) + (to.y + y) * target.pitch) + to.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 2 <= to.w; x += 2) {
      // A clear pixel leaves the old one as it was.
      if (((s[x] | s[x + 1]) & sf.Amask) == 0) continue;
      Uint32 two[2] = {s[x], s[x + 1]};
      if (!sameOrder) {
        two[0] = inTargetOrder(two[0], sf, df);
        two[1] = inTargetOrder(two[1], sf, df);
      }
      __m128i sv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(two));
      __m128i dv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + x));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), blendTwo(sv, dv, modv, alphaByte));
    }
#endif
    for (; x < to.w; ++x) d[x] = blendOne(sameOrder ? s[x] : inTargetOrder(s[x], sf, df), d[x], shift, m);
  }
}

bool generalPixelAlpha(Uint32 src, const SDL_PixelFormat& dst) {
  return src == SDL_PIXELFORMAT_ARGB8888 && onlyGeneralRoutineOnto(dst);
}

void blendPixelAlpha(const Uint32* src, Uint32* dst, int n, const SDL_PixelFormat& df) {
  // Each channel moves by its difference times alpha, shifted down by 8 (not divided by
  // 255); alpha gains the rest of the old alpha likewise. Clear pixels leave the old one,
  // opaque ones replace it. Both come to (s * m1 + d * m2) >> 8 per channel: for a colour
  // m1 = alpha, m2 = 256 - alpha; for alpha s = 256, m2 = 255 - alpha.
  const int shift[4] = {df.Rshift, df.Gshift, df.Bshift, df.Ashift};
  static const SDL_PixelFormat* argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
  auto one = [&](Uint32 s, Uint32 d) {
    const int sa = static_cast<int>(s >> 24);
    if (sa == 0) return d;
    if (sa == 255) return inTargetOrder(s, *argb, df);
    Uint32 out = 0;
    for (int k = 0; k < 3; ++k) {
      const int sc = static_cast<int>(channel(s, 16 - 8 * k)), dc = static_cast<int>(channel(d, shift[k]));
      out |= static_cast<Uint32>((dc + (((sc - dc) * sa) >> 8)) & 255) << shift[k];
    }
    const int da = static_cast<int>(channel(d, shift[3]));
    return out | static_cast<Uint32>((sa + ((da * (255 - sa)) >> 8)) & 255) << shift[3];
  };
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const int alphaLane = df.Ashift / 8;
  short laneMask[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  laneMask[alphaLane] = laneMask[alphaLane + 4] = -1;
  const __m128i isAlpha = _mm_loadu_si128(reinterpret_cast<const __m128i*>(laneMask));
  for (; x + 2 <= n; x += 2) {
    const Uint32 s0 = src[x], s1 = src[x + 1];
    const Uint32 a0 = s0 >> 24, a1 = s1 >> 24;
    if ((a0 | a1) == 0) continue;
    if (a0 == 0 || a1 == 0 || a0 == 255 || a1 == 255) {
      dst[x] = one(s0, dst[x]);
      dst[x + 1] = one(s1, dst[x + 1]);
      continue;
    }
    Uint32 two[2] = {inTargetOrder(s0, *argb, df), inTargetOrder(s1, *argb, df)};
    __m128i sv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(two)), zero);
    __m128i dv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x)), zero);
    const short m0 = static_cast<short>(a0), m1 = static_cast<short>(a1);
    __m128i alpha = _mm_set_epi16(m1, m1, m1, m1, m0, m0, m0, m0);
    sv = _mm_or_si128(_mm_andnot_si128(isAlpha, sv), _mm_and_si128(isAlpha, _mm_set1_epi16(256)));
    __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
    rest = _mm_add_epi16(rest, isAlpha);  // 255 - alpha in the alpha lanes
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(sv, alpha), _mm_mullo_epi16(dv, rest));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
  }
#endif
  for (; x < n; ++x) dst[x] = one(src[x], dst[x]);
}

}  // namespace platform
