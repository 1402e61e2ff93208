#pragma once
// Note voices for the music and jingles, and a beat-based song that renders to a seamless loop.
#include <cstdint>
#include <vector>

#include "Synth.h"

namespace snd {

enum class Instrument {
  Kick,
  Snare,
  HatClosed,
  HatOpen,
  Shaker,
  Tom,
  Crash,
  Bass,
  Pad,
  Lead,
  Pluck,
  Brass,
  Bell,
  Power
};

// One note: `midi` may be fractional; `seconds` is how long the key is held (tails ring on after it).
Buffer RenderNote(Instrument instrument, float midi, float seconds, float velocity, Rng& rng);

class Song {
 public:
  Song(float bpm, float beats, uint64_t seed);
  void Add(Instrument instrument, float beat, float lengthBeats, float midi, float velocity = 1.0f,
           float reverb = 0.0f);
  void Chord(Instrument instrument, float beat, float lengthBeats, const std::vector<float>& notes,
             float velocity = 1.0f, float reverb = 0.0f);
  float BeatSeconds() const { return 60.0f / bpm_; }
  // With `loop`, the song is exactly its beats long and every tail (reverb included) wraps round to
  // the start; otherwise it is followed by `tailSeconds` for the last notes to ring out.
  Buffer Render(bool loop, float tailSeconds = 2.0f, float reverbMix = 0.3f);

 private:
  struct Note {
    Instrument instrument;
    float beat, length, midi, velocity, reverb;
  };
  float bpm_;
  float beats_;
  Rng rng_;
  std::vector<Note> notes_;
};

}  // namespace snd
