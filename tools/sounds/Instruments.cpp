/*
 * Turns beat-based note lists into finished sound buffers. RenderNote synthesises one note sample
 * by sample, picking a voice by instrument. Song stores notes in beats until Render converts them
 * to seconds, renders each in turn and mixes it into a dry buffer and a reverb send, which are
 * then combined into the output. One random generator in the song feeds timing, level and noise,
 * so the order in which notes are added affects the result, and a second Render on the same Song
 * continues the random sequence instead of repeating it.
 */
#include "Instruments.h"

namespace snd {

namespace {

// Converts a pitch offset in hundredths of a semitone to a frequency ratio: 1200 gives 2, and 8
// gives about 1.0046.
float Cents(float c) { return std::pow(2.0f, c / 1200.0f); }

}  // namespace

Buffer RenderNote(Instrument instrument, float midi, float seconds, float velocity, Rng& rng) {
  const float hz = MidiToHz(midi);
  // The value becomes the whole buffer length, not an extra after the note. Drums and Bell use a
  // fixed length and ignore `seconds`. In the voices shaped by Adsr, the time added here slightly
  // exceeds the last Adsr argument, so change the two together.
  float tail = 0.1f;
  switch (instrument) {
    case Instrument::Kick: tail = 0.45f; break;
    case Instrument::Snare: tail = 0.3f; break;
    case Instrument::HatClosed: tail = 0.08f; break;
    case Instrument::HatOpen: tail = 0.4f; break;
    case Instrument::Shaker: tail = 0.12f; break;
    case Instrument::Tom: tail = 0.5f; break;
    case Instrument::Crash: tail = 1.6f; break;
    case Instrument::Bass: tail = seconds + 0.08f; break;
    case Instrument::Pad: tail = seconds + 0.7f; break;
    case Instrument::Lead: tail = seconds + 0.15f; break;
    case Instrument::Pluck: tail = std::min(seconds + 0.35f, 0.9f); break;
    case Instrument::Brass: tail = seconds + 0.2f; break;
    case Instrument::Bell: tail = 1.6f; break;
    case Instrument::Power: tail = seconds + 0.1f; break;
  }
  Buffer out = Make(tail);
  Osc a(Wave::Sine), b(Wave::Sine), c(Wave::Sine);
  // These three random draws happen for every note, even for voices without a saw. Moving or
  // removing one shifts all later random values in the song.
  Osc saw1(Wave::Saw, rng.Uniform()), saw2(Wave::Saw, rng.Uniform()), saw3(Wave::Saw, rng.Uniform());
  Osc square(Wave::Square);
  square.SetPulseWidth(0.35f);
  // Filters carry state from sample to sample, so a voice that needs two at once uses f1 for one
  // and f2 for the other.
  Svf f1, f2;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    float s = 0.0f;
    switch (instrument) {
      case Instrument::Kick: {
        float pitch = ExpSlide(t, 150.0f, 46.0f, 0.09f);
        s = a.Next(pitch) * ExpDecay(t, 0.13f) + rng.Noise() * ExpDecay(t, 0.003f) * 0.3f;
        s = Drive(s, 1.6f);
        break;
      }
      case Instrument::Snare: {
        float n = rng.Noise();
        s = a.Next(190.0f) * ExpDecay(t, 0.045f) * 0.55f + f1.Band(n, 1900.0f, 0.8f) * ExpDecay(t, 0.1f) * 1.3f +
            f2.High(n, 5000.0f) * ExpDecay(t, 0.05f) * 0.35f;
        break;
      }
      case Instrument::HatClosed: s = f1.High(rng.Noise(), 7000.0f, 0.8f) * ExpDecay(t, 0.018f); break;
      case Instrument::HatOpen: s = f1.High(rng.Noise(), 6500.0f, 0.8f) * ExpDecay(t, 0.1f); break;
      case Instrument::Shaker: s = f1.Band(rng.Noise(), 6000.0f, 1.2f) * AttackDecay(t, 0.012f, 0.035f); break;
      case Instrument::Tom: {
        // Tom is the only drum that uses `midi`. Note 45 is 110 Hz, so its slide is set from 165
        // Hz to 110 Hz.
        float pitch = ExpSlide(t, hz * 1.5f, hz, 0.06f);
        s = a.Next(pitch) * ExpDecay(t, 0.16f) + f1.Low(rng.Noise(), 1200.0f) * ExpDecay(t, 0.02f) * 0.4f;
        break;
      }
      case Instrument::Crash: {
        float n = rng.Noise();
        s = (f1.High(n, 4500.0f, 0.6f) * 0.8f + f2.Band(n, 3000.0f, 0.5f) * 0.4f) * AttackDecay(t, 0.004f, 0.45f);
        break;
      }
      case Instrument::Bass: {
        float raw = saw1.Next(hz) * 0.55f + a.Next(hz) * 0.7f;
        // Velocity widens the filter sweep as well as scaling the level at the end, so softer
        // notes are also duller.
        float cutoff = 220.0f + 1300.0f * ExpDecay(t, 0.09f) * velocity;
        s = f1.Low(raw, cutoff, 1.1f) * Adsr(t, 0.004f, 0.12f, 0.75f, seconds, 0.06f);
        break;
      }
      case Instrument::Pad: {
        // The first two saws sit 16 cents apart and beat slowly, about twice a second at 220 Hz.
        // The third adds a quieter octave.
        float raw = saw1.Next(hz * Cents(-8)) + saw2.Next(hz * Cents(8)) + saw3.Next(hz * 2.0f * Cents(3)) * 0.3f;
        float cutoff = 900.0f + 500.0f * std::sin(2.0f * kPi * 0.3f * t);
        s = f1.Low(raw, cutoff, 0.6f) * 0.45f * Adsr(t, 0.3f, 0.4f, 0.8f, seconds, 0.6f);
        break;
      }
      case Instrument::Lead: {
        float vib = 1.0f + 0.006f * std::sin(2.0f * kPi * 5.5f * t) * std::min(1.0f, t / 0.3f);
        float raw = square.Next(hz * vib) * 0.6f + saw1.Next(hz * vib * Cents(5)) * 0.4f;
        float cutoff = 2200.0f + 1800.0f * ExpDecay(t, 0.12f);
        s = f1.Low(raw, cutoff, 0.9f) * Adsr(t, 0.012f, 0.18f, 0.7f, seconds, 0.12f);
        break;
      }
      case Instrument::Pluck: {
        float cutoff = 350.0f + 3800.0f * ExpDecay(t, 0.06f);
        // Full level while held, then a straight fade over 0.35 s. With `seconds` at 0.2 it
        // reaches zero at 0.55 s, where the buffer ends.
        float gate = t < seconds ? 1.0f : std::max(0.0f, 1.0f - (t - seconds) / 0.35f);
        s = f1.Low(saw1.Next(hz), cutoff, 1.2f) * ExpDecay(t, 0.28f) * gate;
        break;
      }
      case Instrument::Brass: {
        float vib = 1.0f + 0.004f * std::sin(2.0f * kPi * 5.0f * t) * std::min(1.0f, t / 0.4f);
        float raw = saw1.Next(hz * vib * Cents(-5)) + saw2.Next(hz * vib * Cents(5));
        float cutoff = 500.0f + 2400.0f * AttackDecay(t, 0.05f, 0.35f) * (0.5f + 0.5f * velocity);
        s = f1.Low(raw, cutoff, 0.8f) * 0.6f * Adsr(t, 0.025f, 0.25f, 0.75f, seconds, 0.18f);
        break;
      }
      case Instrument::Bell: {
        // The shrinking index makes the strike rich in overtones and the ring purer. The modulator
        // runs at 3.5 times the pitch, which gives the clangy, inharmonic colour.
        float index = 2.2f * ExpDecay(t, 0.25f);
        float mod = b.Next(hz * 3.5f) * index;
        // Phase modulation through a frequency offset keeps the Osc simple.
        s = a.Next(hz * (1.0f + 0.08f * mod)) * ExpDecay(t, 0.55f) + c.Next(hz * 2.0f) * ExpDecay(t, 0.2f) * 0.25f;
        break;
      }
      case Instrument::Power: {
        // 1.4983 is a tempered fifth (seven semitones), so one note already sounds as a power
        // chord with a lower octave. The saws are summed before Drive so that they distort
        // together.
        float raw = saw1.Next(hz) + saw2.Next(hz * 1.4983f) + saw3.Next(hz * 0.5f) * 0.7f;
        float dist = Drive(raw * 0.8f, 3.5f);
        s = f2.Low(f1.Low(dist, 2600.0f, 0.7f), 3200.0f, 0.7f) * 0.5f * Adsr(t, 0.004f, 0.12f, 0.8f, seconds, 0.07f);
        break;
      }
    }
    out[i] = s * velocity;
  }
  return out;
}

Song::Song(float bpm, float beats, uint64_t seed) : bpm_(bpm), beats_(beats), rng_(seed) {}

void Song::Add(Instrument instrument, float beat, float lengthBeats, float midi, float velocity, float reverb) {
  notes_.push_back({instrument, beat, lengthBeats, midi, velocity, reverb});
}

void Song::Chord(Instrument instrument, float beat, float lengthBeats, const std::vector<float>& notes, float velocity,
                 float reverb) {
  for (float n : notes) Add(instrument, beat, lengthBeats, n, velocity, reverb);
}

Buffer Song::Render(bool loop, float tailSeconds, float reverbMix) {
  // A loop must last exactly its beats to repeat in time: 32 beats at 112 BPM give about 17.14 s.
  const float length = beats_ * BeatSeconds() + (loop ? 0.0f : tailSeconds);
  Buffer dry = Make(length), send = Make(length);
  for (const Note& n : notes_) {
    // A touch of timing and level variation keeps the parts from sounding stamped out.
    float humanize = n.instrument <= Instrument::Crash ? rng_.Range(-0.004f, 0.004f) : 0.0f;
    // Only drums get the timing shift, through a comparison that relies on Kick to Crash coming
    // first in the enum. A hit on beat 0 can therefore have a slightly negative offset.
    int offset = Frames(n.beat * BeatSeconds() + humanize);
    Buffer note =
        RenderNote(n.instrument, n.midi, n.length * BeatSeconds(), n.velocity * rng_.Range(0.95f, 1.0f), rng_);
    MixInto(dry, note, offset, 1.0f, loop);
    if (n.reverb > 0.0f) MixInto(send, note, offset, n.reverb, loop);
  }
  // A loop's reverb and DC filter run over it twice and keep the second pass, so their state at the
  // start is what the end leaves behind.
  Reverb room(1.2f, 0.35f, 0.82f);
  DcBlock dc;
  const int passes = loop ? 2 : 1;
  Buffer out(dry.size());
  for (int p = 0; p < passes; ++p) {
    for (size_t i = 0; i < dry.size(); ++i) {
      float wet = room.Process(send[i]);
      float x = dc.Process(dry[i] + wet * reverbMix * 3.0f);
      // Drive comes last, so it shapes the sum of all notes and reverb rather than each note
      // alone.
      if (p == passes - 1) out[i] = Drive(x * 0.7f, 1.2f);
    }
  }
  return out;
}

}  // namespace snd
