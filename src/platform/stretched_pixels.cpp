#include "platform/stretched_pixels.h"

#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// SDL's fixed point: 16 bits of fraction for positions, 7 for the weights.
constexpr int kPrecision = 7;
constexpr int kOne = 1 << kPrecision;

inline int sourceIndex(long long fp) { return static_cast<int>(static_cast<Uint32>(fp) >> 16); }
inline int fraction(long long fp) { return static_cast<int>(static_cast<Uint32>(fp >> (16 - kPrecision)) & (kOne - 1)); }

// Where each result pixel of one side samples the source: the index of its first
// neighbour and its weight toward the second, with SDL's padding at both ends.
struct Side {
  long long start = 0;
  int step = 0, leftPad = 0, rightPad = 0;
};

Side side(int src, int dst) {
  Side s;
  s.step = static_cast<int>((static_cast<Uint32>(src) << 16) / static_cast<Uint32>(dst));
  const int half = 1 << 15;
  long long t0 = static_cast<long long>(s.step) * (half >> 16), t1 = static_cast<long long>(s.step) * (half & 0xffff);
  s.start = static_cast<int>(t0 + ((t1 + 0x8000) >> 16)) - half;
  long long fp = s.start;
  for (int i = 0; i < dst; ++i, fp += s.step) {
    if (fp < 0)
      ++s.leftPad;
    else if (sourceIndex(fp) > src - 2)
      ++s.rightPad;
  }
  return s;
}

// The first neighbour and the weight of the second for result pixel i.
inline void sample(const Side& s, int src, int dst, int i, int& index, int& weight) {
  if (i < s.leftPad) {
    index = 0;
    weight = 0;
  } else if (i > dst - 1 - s.rightPad) {
    index = src - 2;
    weight = kOne;
  } else {
    long long fp = s.start + static_cast<long long>(i) * s.step;
    index = sourceIndex(fp);
    weight = fraction(fp);
  }
}

// The four neighbours weighed, each byte alone, as SDL's vector stretch weighs them:
// down first, then across, rounding down only at the end.
inline Uint32 between(const Uint32* top, const Uint32* bottom, unsigned across, unsigned down) {
  const unsigned up = kOne - down, left = kOne - across;
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    unsigned l = (top[0] >> shift & 255) * up + (bottom[0] >> shift & 255) * down;
    unsigned r = (top[1] >> shift & 255) * up + (bottom[1] >> shift & 255) * down;
    out |= ((l * left + r * across) >> (2 * kPrecision) & 255) << shift;
  }
  return out;
}

}  // namespace

void stretchWindow(const SDL_Surface& src, const SDL_Rect& from, int w, int h, const SDL_Rect& window, Uint8* out,
                   int outPitch) {
  const Uint8* base = static_cast<const Uint8*>(src.pixels) + from.y * src.pitch + from.x * 4;
  if (from.w == w && from.h == h) {
    for (int y = 0; y < window.h; ++y)
      std::memcpy(out + y * outPitch, base + (window.y + y) * src.pitch + window.x * 4, static_cast<size_t>(window.w) * 4);
    return;
  }
  const Side across = side(from.w, w), down = side(from.h, h);
  std::vector<int> column(static_cast<size_t>(window.w)), weight(static_cast<size_t>(window.w));
  for (int x = 0; x < window.w; ++x) sample(across, from.w, w, window.x + x, column[x], weight[x]);
  for (int y = 0; y < window.h; ++y) {
    // At the padded ends SDL takes the end row alone.
    const int i = window.y + y;
    int row = 0, rowWeight = 0;
    bool padded = i < down.leftPad || i > h - 1 - down.rightPad;
    if (padded)
      row = i < down.leftPad ? 0 : from.h - 1;
    else
      sample(down, from.h, h, i, row, rowWeight);
    const Uint32* top = reinterpret_cast<const Uint32*>(base + static_cast<long>(row) * src.pitch);
    const Uint32* bottom = padded ? top : reinterpret_cast<const Uint32*>(base + static_cast<long>(row + 1) * src.pitch);
    Uint32* o = reinterpret_cast<Uint32*>(out + y * outPitch);
    int x = 0;
#if defined(__SSE2__)
    // All four bytes at once, with the same products and sums.
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_set1_epi16(static_cast<short>(kOne - rowWeight)), down = _mm_set1_epi16(static_cast<short>(rowWeight));
    for (; x < window.w; ++x) {
      const int c = column[x];
      __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c)), zero);
      __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + c)), zero);
      __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, up), _mm_mullo_epi16(b, down));  // left 4 lanes, right 4
      __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));  // left, right of each byte
      const int wx = weight[x];
      __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(wx << 16 | (kOne - wx)));
      __m128i bytes = _mm_srli_epi32(sum, 2 * kPrecision);
      bytes = _mm_packs_epi32(bytes, bytes);
      o[x] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
    }
#endif
    for (; x < window.w; ++x) {
      const int c = column[x];
      o[x] = between(top + c, bottom + c, static_cast<unsigned>(weight[x]), static_cast<unsigned>(rowWeight));
    }
  }
}

}  // namespace platform
