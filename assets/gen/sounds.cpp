// Synthesised sound effects and background music. Every sound is built from plain
// oscillators, filters and seeded noise, written as a temporary WAV and encoded to MP3
// with lame.
#include "art.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<double>;

Buffer makeBuffer(double seconds) { return Buffer((size_t)std::lround(seconds * kRate), 0.0); }

// Seeded noise source (xorshift), so every build writes the same samples.
struct Noise {
  uint64_t s;
  explicit Noise(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double white() { return uniform() * 2 - 1; }
};

// RBJ biquad.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static Biquad lowpass(double freq, double q) {
    double w = kTwoPi * freq / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
  }
  static Biquad highpass(double freq, double q) {
    double w = kTwoPi * freq / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
  }
  static Biquad bandpass(double freq, double q) {  // 0 dB peak gain
    double w = kTwoPi * freq / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return make(al, 0, -al, 1 + al, -2 * c, 1 - al);
  }
  // Retunes a low-pass in place (keeps the state), for sweeping filters.
  void setLowpass(double freq, double q) {
    Biquad n = lowpass(freq, q);
    b0 = n.b0, b1 = n.b1, b2 = n.b2, a1 = n.a1, a2 = n.a2;
  }
  double operator()(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// Attack-then-exponential-decay envelope; the attack is a raised cosine so nothing clicks.
double adEnv(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
  return std::exp(-(t - attack) / decay);
}

// Short raised-cosine fades at both ends.
void fadeEdges(Buffer& b, double inSec, double outSec) {
  size_t n = b.size();
  size_t fi = std::min(n, (size_t)(inSec * kRate)), fo = std::min(n, (size_t)(outSec * kRate));
  for (size_t i = 0; i < fi; ++i) b[i] *= 0.5 - 0.5 * std::cos(kPi * i / fi);
  for (size_t i = 0; i < fo; ++i) b[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * i / fo);
}

void removeDc(Buffer& b) {
  // One-pole high-pass at ~20 Hz.
  double r = 1 - kTwoPi * 20.0 / kRate, px = 0, py = 0;
  for (double& s : b) {
    double y = s - px + r * py;
    px = s, py = y;
    s = y;
  }
}

void normalise(Buffer& b, double peakDb = -3.0) {
  double peak = 0;
  for (double s : b) peak = std::max(peak, std::fabs(s));
  if (peak <= 0) return;
  double g = std::pow(10.0, peakDb / 20.0) / peak;
  for (double& s : b) s *= g;
}

// Adds `src` into `dst` at `start` samples; with `wrap` the tail folds back to the
// beginning (for loops).
void mixAt(Buffer& dst, const Buffer& src, long start, double gain, bool wrap) {
  long n = (long)dst.size();
  for (size_t i = 0; i < src.size(); ++i) {
    long k = start + (long)i;
    if (wrap) k = ((k % n) + n) % n;
    else if (k < 0 || k >= n) continue;
    dst[(size_t)k] += src[i] * gain;
  }
}

// ---- voices -----------------------------------------------------------------------

// Soft mallet (marimba-like): fundamental plus a quickly fading 4th partial and a
// tiny strike transient.
Buffer mallet(double freq, double dur, double decay) {
  Buffer b = makeBuffer(dur);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = (double)i / kRate;
    double s = std::sin(kTwoPi * freq * t) * adEnv(t, 0.004, decay) +
               0.30 * std::sin(kTwoPi * freq * 3.93 * t) * adEnv(t, 0.002, decay * 0.18) +
               0.08 * std::sin(kTwoPi * freq * 9.2 * t) * adEnv(t, 0.001, 0.012);
    b[i] = s;
  }
  fadeEdges(b, 0, 0.02);
  return b;
}

// Plucked string made of decaying harmonics (higher ones die sooner).
Buffer pluck(double freq, double dur, double decay, double brightness = 1.0) {
  Buffer b = makeBuffer(dur);
  for (int h = 1; h <= 8; ++h) {
    double f = freq * h * (1 + 0.0008 * h * h);
    if (f > kRate * 0.45) break;
    double amp = std::pow((double)h, -1.4 * (2.0 - brightness)) * (h % 2 ? 1.0 : 0.7);
    double tau = decay / std::pow((double)h, 0.8);
    double ph = 0.37 * h;
    for (size_t i = 0; i < b.size(); ++i) {
      double t = (double)i / kRate;
      b[i] += amp * std::sin(kTwoPi * f * t + ph) * adEnv(t, 0.003, tau);
    }
  }
  fadeEdges(b, 0, 0.02);
  return b;
}

// Bell/glass partials with individual decays.
struct Partial {
  double ratio, amp, decay;
};
Buffer bell(double freq, double dur, const std::vector<Partial>& ps, double attack = 0.001) {
  Buffer b = makeBuffer(dur);
  for (const Partial& p : ps) {
    double f = freq * p.ratio;
    if (f > kRate * 0.45) continue;
    for (size_t i = 0; i < b.size(); ++i) {
      double t = (double)i / kRate;
      b[i] += p.amp * std::sin(kTwoPi * f * t) * adEnv(t, attack, p.decay);
    }
  }
  fadeEdges(b, 0, 0.01);
  return b;
}

// Brass-like tone: band-limited saw through a low-pass that opens with the envelope.
// `pitch` gives the frequency at time t, `cutoff` the filter corner at time t.
template <class PitchFn, class CutFn, class AmpFn>
Buffer brass(double dur, PitchFn pitch, CutFn cutoff, AmpFn amp) {
  Buffer b = makeBuffer(dur);
  Biquad f1 = Biquad::lowpass(1000, 0.9), f2 = Biquad::lowpass(1000, 0.7);
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = (double)i / kRate;
    double fr = pitch(t);
    phase += fr / kRate;
    phase -= std::floor(phase);
    double s = 0;
    for (int h = 1; h * fr < kRate * 0.45 && h <= 24; ++h) s += std::sin(kTwoPi * h * phase) / h;
    if (i % 32 == 0) {
      double c = std::clamp(cutoff(t), 60.0, kRate * 0.45);
      f1.setLowpass(c, 0.9);
      f2.setLowpass(c, 0.7);
    }
    b[i] = f2(f1(s)) * amp(t);
  }
  return b;
}

// ---- output -------------------------------------------------------------------------

std::string wavBytes(const Buffer& b) {
  auto le32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back((char)((v >> (8 * i)) & 0xff));
  };
  auto le16 = [](std::string& s, uint16_t v) {
    s.push_back((char)(v & 0xff));
    s.push_back((char)(v >> 8));
  };
  uint32_t dataBytes = (uint32_t)b.size() * 2;
  std::string s = "RIFF";
  le32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  le32(s, 16);
  le16(s, 1);  // PCM
  le16(s, 1);  // mono
  le32(s, kRate);
  le32(s, kRate * 2);
  le16(s, 2);
  le16(s, 16);
  s += "data";
  le32(s, dataBytes);
  for (double v : b) {
    long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    le16(s, (uint16_t)(int16_t)q);
  }
  return s;
}

// Normalises, writes a temporary WAV next to the target and encodes it with lame.
void writeMp3(const std::string& rel, Buffer b, bool loop = false) {
  if (!loop) {  // a loop has no DC and must keep its wrap-around continuity
    removeDc(b);
    fadeEdges(b, 0.0015, 0.005);
  }
  normalise(b);
  std::string wavRel = rel + ".tmp.wav";
  art::writeScratchFile(wavRel, wavBytes(b));
  std::string wav = art::fullPath(wavRel), mp3 = art::fullPath(rel);
  std::vector<std::string> args = {LAME_EXECUTABLE, "--quiet", "-b", "128", "-m", "m", wav, mp3};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawn(&pid, LAME_EXECUTABLE, nullptr, nullptr, argv.data(), environ);
  int status = 0;
  const bool encoded = rc == 0 && waitpid(pid, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!encoded) std::fprintf(stderr, "asset_gen: lame failed for %s\n", rel.c_str());
  art::madeFile(rel, encoded);
  std::remove(wav.c_str());
}

// ---- effects ----------------------------------------------------------------------

// Two gems touching: a glassy inharmonic clink, a second softer one right after.
Buffer clang() {
  Buffer out = makeBuffer(0.25);
  std::vector<Partial> glass = {{1.0, 1.0, 0.070}, {2.76, 0.55, 0.045}, {5.40, 0.35, 0.028},
                                {8.93, 0.20, 0.016}, {1.5, 0.25, 0.05}};
  mixAt(out, bell(1850, 0.25, glass), 0, 1.0, false);
  mixAt(out, bell(2230, 0.2, glass), (long)(0.028 * kRate), 0.45, false);
  // A tiny tick of noise for the contact itself.
  Noise n(11);
  Biquad hp = Biquad::highpass(4000, 0.7);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = (double)i / kRate;
    out[i] += 0.25 * hp(n.white()) * adEnv(t, 0.0005, 0.003);
  }
  return out;
}

// A cheerful "go": a quick rising two-note chime with a bright whistle on top.
Buffer start() {
  Buffer out = makeBuffer(0.5);
  std::vector<Partial> chime = {{1, 1.0, 0.35}, {2, 0.35, 0.2}, {3, 0.15, 0.12}, {4.2, 0.08, 0.06}};
  mixAt(out, bell(midiHz(79), 0.5, chime, 0.003), 0, 0.7, false);                    // G5
  mixAt(out, bell(midiHz(84), 0.4, chime, 0.003), (long)(0.09 * kRate), 1.0, false);  // C6
  // Whistle: sine gliding up into C7 with a little vibrato.
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = (double)i / kRate;
    double glide = std::min(1.0, t / 0.12);
    double f = midiHz(91 + 5 * glide) * (1 + 0.006 * std::sin(kTwoPi * 7 * t));
    phase += f / kRate;
    double env = adEnv(t - 0.09, 0.03, 0.16);
    out[i] += 0.22 * std::sin(kTwoPi * phase) * env;
  }
  return out;
}

// A crisp clock tick: a resonant knock plus a short filtered noise burst.
Buffer tick() {
  Buffer out = makeBuffer(0.08);
  Noise n(23);
  Biquad bp = Biquad::bandpass(3200, 2.5);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = (double)i / kRate;
    out[i] = 0.9 * bp(n.white()) * adEnv(t, 0.0004, 0.006) +
             0.5 * std::sin(kTwoPi * 2100 * t) * adEnv(t, 0.0006, 0.012) +
             0.25 * std::sin(kTwoPi * 4700 * t) * adEnv(t, 0.0004, 0.005);
  }
  return out;
}

// Happy rising arpeggio C5 E5 G5 C6 E6, the last note ringing.
Buffer success() {
  Buffer out = makeBuffer(1.0);
  const int notes[] = {72, 76, 79, 84, 88};
  for (int k = 0; k < 5; ++k) {
    double decay = k == 4 ? 0.35 : 0.22;
    Buffer m = mallet(midiHz(notes[k]), 1.0 - 0.11 * k, decay);
    Buffer p = pluck(midiHz(notes[k]), 1.0 - 0.11 * k, decay * 1.2, 1.3);
    mixAt(out, m, (long)(0.11 * k * kRate), 0.8, false);
    mixAt(out, p, (long)(0.11 * k * kRate), 0.35, false);
  }
  fadeEdges(out, 0, 0.15);
  return out;
}

// A soft UI click.
Buffer mouseClick() {
  Buffer out = makeBuffer(0.05);
  Noise n(5);
  Biquad lp = Biquad::lowpass(2500, 0.7);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = (double)i / kRate;
    out[i] = 0.6 * lp(n.white()) * adEnv(t, 0.0005, 0.004) +
             0.7 * std::sin(kTwoPi * 1300 * t) * adEnv(t, 0.0008, 0.007);
  }
  return out;
}

// Crowd cheer: applause claps (short band-passed bursts), a murmuring "voice" bed of
// formant-filtered noise, and a brass fanfare on top.
Buffer cheers() {
  const double dur = 2.0;
  Buffer out = makeBuffer(dur);
  Noise n(77);
  // Applause: many independent claps whose density swells and fades.
  for (int c = 0; c < 260; ++c) {
    double t0 = n.uniform() * (dur - 0.1);
    double density = std::sin(kPi * std::min(0.999, t0 / dur));
    if (n.uniform() > 0.25 + 0.75 * density) continue;
    Biquad bp = Biquad::bandpass(900 + 2200 * n.uniform(), 1.2 + n.uniform());
    double gain = 0.25 + 0.35 * n.uniform();
    Buffer clap((size_t)(0.03 * kRate));
    for (size_t i = 0; i < clap.size(); ++i) {
      double t = (double)i / kRate;
      clap[i] = bp(n.white()) * adEnv(t, 0.0008, 0.006);
    }
    mixAt(out, clap, (long)(t0 * kRate), gain, false);
  }
  // Voices: noise through vowel-ish resonances, with slow random swells.
  const double formants[][2] = {{700, 6}, {1200, 7}, {2500, 8}};
  Buffer voice = makeBuffer(dur);
  for (auto& fm : formants) {
    Biquad bp = Biquad::bandpass(fm[0], fm[1]);
    for (size_t i = 0; i < voice.size(); ++i) voice[i] += bp(n.white());
  }
  double lfoPh[4];
  for (double& p : lfoPh) p = n.uniform() * kTwoPi;
  for (size_t i = 0; i < voice.size(); ++i) {
    double t = (double)i / kRate;
    double swell = 0.6 + 0.2 * std::sin(kTwoPi * 3.1 * t + lfoPh[0]) + 0.15 * std::sin(kTwoPi * 5.3 * t + lfoPh[1]) +
                   0.1 * std::sin(kTwoPi * 7.7 * t + lfoPh[2]);
    double env = adEnv(t, 0.25, 0.9);
    out[i] += 0.5 * voice[i] * swell * env;
  }
  // Fanfare: G4 C5 E5 then a held G5 with vibrato.
  struct N {
    double t, len, midi;
  } fan[] = {{0.0, 0.14, 67}, {0.14, 0.14, 72}, {0.28, 0.14, 76}, {0.42, 1.1, 79}};
  for (const N& f : fan) {
    double len = f.len;
    double hz = midiHz(f.midi);
    Buffer b = brass(
        len + 0.1, [&](double t) { return hz * (1 + 0.008 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3)); },
        [&](double t) { return hz * (2 + 6 * adEnv(t, 0.03, 0.4)); },
        [&](double t) {
          double a = std::min(1.0, t / 0.02);
          if (t > len) a *= std::max(0.0, 1 - (t - len) / 0.1);
          return a;
        });
    mixAt(out, b, (long)(f.t * kRate), 0.55, false);
    // A fifth below for body.
    Buffer low = brass(
        len + 0.1, [&](double t) { return hz * 0.6674; }, [&](double t) { return hz * (1.5 + 3 * adEnv(t, 0.03, 0.4)); },
        [&](double t) {
          double a = std::min(1.0, t / 0.02);
          if (t > len) a *= std::max(0.0, 1 - (t - len) / 0.1);
          return a;
        });
    mixAt(out, low, (long)(f.t * kRate), 0.3, false);
  }
  fadeEdges(out, 0.01, 0.35);
  return out;
}

// Comic "wah wah wah wahhh": a muted trombone sliding down by semitones; the filter
// opens and closes on every note, the last one wobbles.
Buffer lose() {
  const double dur = 1.5;
  struct N {
    double t, len, midi;
  } notes[] = {{0.0, 0.28, 58}, {0.3, 0.28, 57}, {0.6, 0.28, 56}, {0.9, 0.58, 55}};
  Buffer out = makeBuffer(dur);
  for (int k = 0; k < 4; ++k) {
    const N& nt = notes[k];
    bool last = k == 3;
    double hz = midiHz(nt.midi), len = nt.len;
    Buffer b = brass(
        len + 0.04,
        [&](double t) {
          double f = hz;
          if (last) f *= std::pow(2.0, (-0.6 * std::max(0.0, t - 0.15) / len + 0.35 * std::sin(kTwoPi * 6 * t) *
                                                                                    std::min(1.0, t / 0.15)) /
                                           12.0);
          return f;
        },
        [&](double t) {
          double wah = last ? 0.5 - 0.5 * std::cos(kTwoPi * 6 * t) : std::sin(kPi * std::min(1.0, t / len));
          return hz * (1.2 + 6 * wah);
        },
        [&](double t) {
          double a = std::min(1.0, t / 0.025);
          if (t > len) a *= std::max(0.0, 1 - (t - len) / 0.04);
          if (last) a *= std::max(0.0, 1 - 0.6 * t / len);
          return a;
        });
    mixAt(out, b, (long)(nt.t * kRate), 1.0, false);
  }
  return out;
}

// ---- music --------------------------------------------------------------------------

// Calm 16-bar tune at 100 bpm (38.4 s): mallet melody over plucked arpeggios, soft
// bass and a pad. Everything that rings past the end folds back to the start, and
// the last bar sits on the opening chord, so the loop is seamless.
Buffer music() {
  const double beat = 0.6;
  const int bars = 16;
  const double bar = 4 * beat, eighth = beat / 2;
  Buffer out = makeBuffer(bars * bar);
  // Chords as MIDI note triads (root position around C3-C4).
  const int C[] = {48, 52, 55}, Am[] = {45, 48, 52}, F[] = {41, 45, 48}, G[] = {43, 47, 50}, Dm[] = {50, 53, 57},
            Em[] = {40, 43, 47};
  const int* prog[bars] = {C, Am, F, G, C, Am, Dm, G, F, G, Em, Am, F, Dm, G, C};
  // Melody, one entry per eighth: MIDI note, 0 = hold, -1 = rest.
  const int mel[bars][8] = {
      {76, 0, 79, 0, 84, 0, 0, 0},   {83, 0, 81, 0, 76, 0, 0, 0},  {77, 0, 81, 0, 84, 0, 81, 0},
      {83, 0, 86, 83, 79, 0, 0, 0},  {79, 0, 76, 0, 79, 0, 84, 0}, {88, 0, 0, 0, 84, 0, 81, 0},
      {77, 0, 81, 0, 86, 0, 84, 0},  {83, 0, 0, 0, 79, 0, -1, 0},  {81, 0, 84, 0, 89, 0, 0, 0},
      {86, 0, 83, 0, 79, 0, 0, 0},   {79, 0, 83, 0, 88, 0, 86, 0}, {84, 0, 0, 0, 81, 0, 0, 0},
      {81, 0, 79, 0, 77, 0, 81, 0},  {86, 0, 84, 81, 77, 0, 0, 0}, {79, 0, 83, 0, 86, 0, 83, 0},
      {84, 0, 0, 0, 0, 0, -1, 0}};
  for (int b = 0; b < bars; ++b) {
    double t0 = b * bar;
    const int* ch = prog[b];
    // Melody an octave down: mellow mallet range.
    for (int e = 0; e < 8; ++e) {
      int m = mel[b][e];
      if (m <= 0) continue;
      int len = 1;
      while (e + len < 8 && mel[b][e + len] == 0) ++len;
      double decay = 0.25 + 0.18 * len;
      Buffer v = mallet(midiHz(m - 12), 1.8, decay);
      mixAt(out, v, (long)std::lround((t0 + e * eighth) * kRate), 0.55, true);
    }
    // Arpeggio: root, fifth, octave, tenth, octave, fifth, third, fifth.
    const int arp[8] = {ch[0], ch[2], ch[0] + 12, ch[1] + 12, ch[0] + 12, ch[2], ch[1], ch[2]};
    for (int e = 0; e < 8; ++e) {
      Buffer v = pluck(midiHz(arp[e] + 12), 1.2, 0.45, 0.9);
      double accent = e % 2 ? 0.8 : 1.0;
      mixAt(out, v, (long)std::lround((t0 + e * eighth) * kRate), 0.16 * accent, true);
    }
    // Bass: root on beats 1 and 3.
    for (int k = 0; k < 2; ++k) {
      int root = ch[0] >= 48 ? ch[0] - 12 : ch[0];
      if (root < 40) root += 12;
      Buffer v = pluck(midiHz(root - 12), 1.4, 0.6, 0.5);
      mixAt(out, v, (long)std::lround((t0 + 2 * k * beat) * kRate), 0.45, true);
    }
    // Pad: the triad as soft detuned sines swelling over the bar.
    Buffer pad = makeBuffer(bar + 0.4);
    for (int k = 0; k < 3; ++k) {
      double f = midiHz(ch[k] + 12);
      for (size_t i = 0; i < pad.size(); ++i) {
        double t = (double)i / kRate;
        double env = std::sin(kPi * std::min(1.0, t / (bar + 0.4)));
        pad[i] += env * env * (std::sin(kTwoPi * f * t) + std::sin(kTwoPi * f * 1.003 * t + k)) * 0.5;
      }
    }
    mixAt(out, pad, (long)std::lround(t0 * kRate), 0.05, true);
  }
  // Soft lowpass, then a circular echo (so its tail also wraps around the loop).
  Biquad lp = Biquad::lowpass(6000, 0.7);
  for (int pass = 0; pass < 2; ++pass)  // run twice so the filter state is the loop's own
    for (double& s : out) s = pass ? lp(s) : (lp(s), s);
  Buffer echo(out.size(), 0.0);
  size_t d = (size_t)std::lround(0.45 * kRate), n = out.size();
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < n; ++i) echo[i] = out[(i + n - d) % n] * 0.3 + echo[(i + n - d) % n] * 0.35;
  for (size_t i = 0; i < n; ++i) out[i] += echo[i] * 0.8;
  return out;
}

}  // namespace

ART_GENERATOR(sound_effects) {
  writeMp3("sounds/clang.mp3", clang());
  writeMp3("sounds/start.mp3", start());
  writeMp3("sounds/tick1.mp3", tick());
  writeMp3("sounds/success.mp3", success());
  writeMp3("sounds/mouse_click.mp3", mouseClick());
  writeMp3("sounds/cheers.mp3", cheers());
  writeMp3("sounds/game_show_lose_08.mp3", lose());
}

ART_GENERATOR(background_music) { writeMp3("sounds/background_music.mp3", music(), true); }
