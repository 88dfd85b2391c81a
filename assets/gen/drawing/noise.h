#pragma once
// Seeded, repeatable randomness for textures and scattered decorations: a random
// sequence, hashed lattice values and the noises built on them. The same seed always
// gives the same picture.
#include <cmath>
#include <cstdint>

namespace drawing {

// A random sequence (splitmix64) from a seed.
struct SeededRandom {
  uint64_t state;
  explicit SeededRandom(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
  uint64_t nextBits() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  double next() { return (nextBits() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * next(); }
};

inline uint32_t hashCell(int x, int y, uint32_t seed) {
  uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// The hash of a lattice cell as a value in [0, 1].
inline double hash01(int x, int y, uint32_t seed) { return (hashCell(x, y, seed) & 0xffffff) / 16777215.0; }

// Smooth value noise in [0, 1].
inline double valueNoise(double x, double y, uint32_t seed) {
  double x0 = std::floor(x), y0 = std::floor(y);
  int ix = (int)x0, iy = (int)y0;
  double tx = x - x0, ty = y - y0;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Octaves of value noise, each twice as fine and half as strong: about [0, 1].
inline double fractalNoise(double x, double y, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, y, seed + i * 101);
    norm += amp;
    amp *= 0.5;
    x *= 2.03;
    y *= 2.03;
  }
  return sum / norm;
}

// Cellular (Worley) noise: distance to the nearest and second-nearest feature point,
// and optionally the nearest cell's own value in [0, 1].
inline void worley(double x, double y, uint32_t seed, double& f1, double& f2, double* id = nullptr) {
  int ix = (int)std::floor(x), iy = (int)std::floor(y);
  f1 = f2 = 9;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      double px = ix + i + hash01(ix + i, iy + j, seed);
      double py = iy + j + hash01(ix + i, iy + j, seed + 7);
      double d = std::hypot(px - x, py - y);
      if (d < f1) {
        f2 = f1;
        f1 = d;
        if (id) *id = hash01(ix + i, iy + j, seed + 13);
      } else if (d < f2) {
        f2 = d;
      }
    }
}

// Fine grain in [-0.5, 0.5], four cells per unit: the speckle of rock, soil and canvas.
inline double grain(double x, double y, uint32_t seed) {
  return hash01((int)std::floor(x * 4), (int)std::floor(y * 4), seed) - 0.5;
}

}  // namespace drawing
