#pragma once
// A small synthesis toolkit for the sound generator: seeded noise, band-limited oscillators,
// envelopes, filters, a room reverb and buffer helpers. Everything is mono at one sample rate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace snd {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;
using Buffer = std::vector<float>;

inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline Buffer Make(float seconds) { return Buffer(static_cast<size_t>(Frames(seconds)), 0.0f); }
inline float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }
inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// xorshift64*: small, fast and the same on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  static Rng FromName(std::string_view name, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (char c : name) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return Rng(h);
  }
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ull;
  }
  float Uniform() { return static_cast<float>(Next() >> 40) / 16777216.0f; }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  float Noise() { return 2.0f * Uniform() - 1.0f; }

 private:
  uint64_t state_;
};

// Pink-ish noise (Paul Kellet's economy filter) and brown noise from a white source.
class PinkNoise {
 public:
  float Next(Rng& rng) {
    float w = rng.Noise();
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.2f;
  }

 private:
  float b0_ = 0, b1_ = 0, b2_ = 0;
};

class BrownNoise {
 public:
  float Next(Rng& rng) {
    v_ = (v_ + 0.02f * rng.Noise()) / 1.02f;
    return v_ * 3.5f;
  }

 private:
  float v_ = 0;
};

enum class Wave { Sine, Saw, Square, Triangle };

// Phase-accumulating oscillator; saw and square use PolyBLEP to keep aliasing down at 22 kHz.
class Osc {
 public:
  explicit Osc(Wave wave = Wave::Sine, float phase = 0.0f) : wave_(wave), phase_(phase) {}
  void SetPulseWidth(float pw) { pw_ = pw; }
  float Next(float hz) {
    float dt = std::clamp(hz / kRate, 0.0f, 0.5f);
    float p = phase_;
    float out = 0.0f;
    switch (wave_) {
      case Wave::Sine: out = std::sin(2.0f * kPi * p); break;
      case Wave::Saw: out = 2.0f * p - 1.0f - Blep(p, dt); break;
      case Wave::Square: {
        out = p < pw_ ? 1.0f : -1.0f;
        out += Blep(p, dt);
        float q = p - pw_;
        if (q < 0.0f) q += 1.0f;
        out -= Blep(q, dt);
        break;
      }
      case Wave::Triangle: out = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
    }
    phase_ += dt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return out;
  }

 private:
  static float Blep(float t, float dt) {
    if (dt <= 0.0f) return 0.0f;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
      t = (t - 1.0f) / dt;
      return t * t + t + t + 1.0f;
    }
    return 0.0f;
  }
  Wave wave_;
  float phase_;
  float pw_ = 0.5f;
};

// Topology-preserving state-variable filter: low, band and high pass from one state.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  Out Process(float x, float cutoffHz, float q) {
    float g = std::tan(kPi * std::clamp(cutoffHz, 10.0f, kRate * 0.45f) / kRate);
    float k = 1.0f / std::max(q, 0.05f);
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    float v3 = x - ic2_;
    float v1 = a1 * ic1_ + a2 * v3;
    float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
  }
  float Low(float x, float hz, float q = 0.707f) { return Process(x, hz, q).low; }
  float Band(float x, float hz, float q = 1.0f) { return Process(x, hz, q).band; }
  float High(float x, float hz, float q = 0.707f) { return Process(x, hz, q).high; }

 private:
  float ic1_ = 0, ic2_ = 0;
};

// One-pole DC blocker.
class DcBlock {
 public:
  float Process(float x) {
    float y = x - x1_ + 0.995f * y1_;
    x1_ = x;
    y1_ = y;
    return y;
  }

 private:
  float x1_ = 0, y1_ = 0;
};

// Envelope shapes, all of time in seconds.
inline float ExpDecay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }
inline float AttackDecay(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}
// Attack, hold at 1 until `length`, then release; the note's gate closes at `length`.
inline float Adsr(float t, float attack, float decay, float sustain, float length, float release) {
  if (t < 0.0f) return 0.0f;
  auto held = [&](float u) {
    if (u < attack) return u / attack;
    u -= attack;
    if (u < decay) return 1.0f - (1.0f - sustain) * (u / decay);
    return sustain;
  };
  if (t < length) return held(t);
  float r = t - length;
  if (r >= release) return 0.0f;
  return held(length) * (1.0f - r / release);
}
// Linear slide from a to b over `time`, then b.
inline float Slide(float t, float a, float b, float time) { return t >= time ? b : a + (b - a) * (t / time); }
// Exponential slide (for pitches and cut-offs).
inline float ExpSlide(float t, float a, float b, float time) { return t >= time ? b : a * std::pow(b / a, t / time); }

// Schroeder-Moorer room: four combs into two all-passes. Wet output only.
class Reverb {
 public:
  explicit Reverb(float size = 1.0f, float damping = 0.3f, float feedback = 0.8f)
      : damp_(damping), feedback_(feedback) {
    const int combs[4] = {1116, 1188, 1277, 1356};
    const int passes[2] = {556, 441};
    for (int i = 0; i < 4; ++i) comb_[i].assign(static_cast<size_t>(combs[i] * size * 0.5f) + 1, 0.0f);
    for (int i = 0; i < 2; ++i) pass_[i].assign(static_cast<size_t>(passes[i] * size * 0.5f) + 1, 0.0f);
  }
  float Process(float x) {
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
      auto& line = comb_[i];
      float y = line[ci_[i]];
      lp_[i] = y * (1.0f - damp_) + lp_[i] * damp_;
      line[ci_[i]] = x + lp_[i] * feedback_;
      ci_[i] = (ci_[i] + 1) % line.size();
      sum += y;
    }
    float out = sum * 0.25f;
    for (int i = 0; i < 2; ++i) {
      auto& line = pass_[i];
      float b = line[pi_[i]];
      line[pi_[i]] = out + b * 0.5f;
      out = b - out * 0.5f;
      pi_[i] = (pi_[i] + 1) % line.size();
    }
    return out;
  }

 private:
  std::vector<float> comb_[4], pass_[2];
  size_t ci_[4] = {}, pi_[2] = {};
  float lp_[4] = {};
  float damp_, feedback_;
};

// ---- buffer helpers ---------------------------------------------------------------------------

// Adds `src` × gain into `dst` at `offset`; with `wrap`, samples past the end continue at the start.
inline void MixInto(Buffer& dst, const Buffer& src, int offset, float gain = 1.0f, bool wrap = false) {
  const int n = static_cast<int>(dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    int j = offset + static_cast<int>(i);
    if (wrap) {
      j %= n;
      if (j < 0) j += n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    dst[static_cast<size_t>(j)] += src[i] * gain;
  }
}

inline float Peak(const Buffer& b) {
  float p = 0.0f;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

inline float Rms(const Buffer& b) {
  double sum = 0.0;
  for (float s : b) sum += static_cast<double>(s) * s;
  return b.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / b.size()));
}

inline void Normalize(Buffer& b, float peakDb) {
  float p = Peak(b);
  if (p <= 0.0f) return;
  float g = DbToGain(peakDb) / p;
  for (float& s : b) s *= g;
}

inline void RemoveDc(Buffer& b) {
  DcBlock dc;
  for (float& s : b) s = dc.Process(s);
}

// Short fades so one-shots start and end at silence.
inline void FadeEdges(Buffer& b, float fadeIn, float fadeOut) {
  int in = std::min<int>(Frames(fadeIn), static_cast<int>(b.size()));
  int out = std::min<int>(Frames(fadeOut), static_cast<int>(b.size()));
  for (int i = 0; i < in; ++i) b[static_cast<size_t>(i)] *= static_cast<float>(i) / in;
  for (int i = 0; i < out; ++i) b[b.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / out;
}

// Cuts trailing near-silence (below `db` relative to the peak), keeping a little air.
inline void TrimTail(Buffer& b, float db = -60.0f) {
  float limit = Peak(b) * DbToGain(db);
  size_t end = b.size();
  while (end > 0 && std::fabs(b[end - 1]) < limit) --end;
  end = std::min(b.size(), end + static_cast<size_t>(Frames(0.01f)));
  b.resize(std::max<size_t>(end, 1));
}

// Turns a rendering of loop length + overlap into a seamless loop: the overlap past the end is
// faded into the start, so the last sample runs on into the first.
inline Buffer CrossfadeLoop(const Buffer& rendered, int loopFrames) {
  int overlap = static_cast<int>(rendered.size()) - loopFrames;
  Buffer loop(rendered.begin(), rendered.begin() + loopFrames);
  for (int i = 0; i < overlap; ++i) {
    float w = static_cast<float>(i) / overlap;
    loop[static_cast<size_t>(i)] =
        rendered[static_cast<size_t>(i)] * w + rendered[static_cast<size_t>(loopFrames + i)] * (1.0f - w);
  }
  return loop;
}

// Rotates a loop so it starts on the quietest rising zero crossing from `before` seconds ahead of
// its start to `after` seconds past it; the loop stays seamless.
inline void RotateToZeroCrossing(Buffer& loop, float before = 0.05f, float after = 0.05f) {
  const int n = static_cast<int>(loop.size());
  const int lo = -std::min(Frames(before), n / 2), hi = std::min(Frames(after), n / 2);
  int best = 0;
  float bestScore = 1e9f;
  for (int d = lo; d <= hi; ++d) {
    int i = (d + n) % n;
    int prev = (i - 1 + n) % n;
    if (loop[static_cast<size_t>(prev)] <= 0.0f && loop[static_cast<size_t>(i)] >= 0.0f) {
      float score =
          std::fabs(loop[static_cast<size_t>(i)]) + std::fabs(loop[static_cast<size_t>(prev)]) + 1e-7f * std::abs(d);
      if (score < bestScore) {
        bestScore = score;
        best = i;
      }
    }
  }
  std::rotate(loop.begin(), loop.begin() + best, loop.end());
}

// Frequency nudged so that a whole number of cycles fits the loop (so tones wrap without a seam).
inline float FitToLoop(float hz, float loopSeconds) {
  return std::max(1.0f, std::round(hz * loopSeconds)) / loopSeconds;
}

// Soft saturation.
inline float Drive(float x, float amount) { return std::tanh(x * amount) / std::tanh(amount); }

}  // namespace snd
