/*
 * Builds sound effects sample by sample from decaying tones and filtered noise. A public function
 * sets up oscillators and filters, hands a per-sample function to Render, and often layers shorter
 * clips with Concat or MixInto before AddRoom adds reverberation to the sum. Click and Bell supply
 * the metallic parts of many effects, while Gunshot, MetalClicks, GunCock and EngineLoop are
 * reused inside larger ones. Random values come from the caller's Rng, so reordering the draws
 * changes the sound of everything after them. Looping effects tune their tones with FitToLoop and
 * render kLoopOverlap seconds beyond the loop's length.
 */
#include "Effects.h"

#include <array>

#include "Instruments.h"

namespace snd {

namespace {

// Calls f once per sample, in rising time from zero. The order matters because the oscillators,
// filters and random generator that f captures carry state from one sample to the next.
template <class F>
Buffer Render(float seconds, F f) {
  Buffer out = Make(seconds);
  for (size_t i = 0; i < out.size(); ++i) out[i] = f(static_cast<float>(i) / kRate);
  return out;
}

// Adds the reverb on top of the dry signal in place. The buffer keeps its length, so the reverb's
// tail stops at the last sample; a caller that wants it to ring out must leave spare time at the
// end.
void AddRoom(Buffer& b, float amount, float size = 1.0f, float damping = 0.4f) {
  Reverb room(size, damping, 0.78f);
  for (float& s : b) s += room.Process(s) * amount;
}

// A short resonant metallic click (a latch, a slide, a magazine).
Buffer Click(Rng& rng, float hz, float q, float decay) {
  // The filter gives noise its pitch, and q sets how strongly it rings. The clip lasts eight
  // decays, so a decay of 0.012 s gives 0.096 s.
  Svf f;
  return Render(decay * 8.0f,
                [&](float t) { return f.Band(rng.Noise(), hz, q) * AttackDecay(t, 0.0005f, decay) * 2.0f; });
}

// Sums three partials at uneven ratios, which makes the tone metallic. The higher ones are quieter
// and fade sooner: 1000 Hz brings 2760 Hz with 0.4 of the decay time and 5400 Hz with 0.15 of it.
// Nothing is drawn from rng, so a bell leaves the noise of later sounds unchanged.
Buffer Bell(Rng& rng, float hz, float decay) {
  Osc a, b, c;
  (void)rng;
  return Render(decay * 5.0f, [&](float t) {
    return a.Next(hz) * ExpDecay(t, decay) + b.Next(hz * 2.76f) * ExpDecay(t, decay * 0.4f) * 0.35f +
           c.Next(hz * 5.4f) * ExpDecay(t, decay * 0.15f) * 0.15f;
  });
}

// Takes pointers to avoid copying the clips, so each one must be a named buffer that lives until
// the call returns. The number beside a pointer is its start in seconds.
Buffer Concat(std::initializer_list<std::pair<const Buffer*, float>> parts, float seconds) {
  Buffer out = Make(seconds);
  for (auto& [buf, at] : parts) MixInto(out, *buf, Frames(at));
  return out;
}

// Centre frequencies in Hz of the three band filters that Voice uses to shape a vowel.
struct Formants {
  float f1, f2, f3;
};
Formants FormantsOf(Vowel v) {
  switch (v) {
    case Vowel::A: return {800, 1200, 2500};
    case Vowel::O: return {500, 850, 2450};
    case Vowel::U: return {350, 650, 2300};
    case Vowel::E: return {450, 1800, 2550};
    case Vowel::Uh: return {620, 1100, 2400};
  }
  // Reached for a value outside the listed vowels; it gives a neutral set close to Uh.
  return {600, 1100, 2400};
}

}  // namespace

// ---- interface ------------------------------------------------------------------------------------

Buffer UiBlip(Rng& rng, float fromHz, float toHz, float seconds, float brightness) {
  // The pitch slide is given half of the blip's length and the decay 0.3 of it: a blip of 0.1 s
  // slides over 0.05 s, decays with 0.03 s and is rendered for 0.15 s. Brightness scales both the
  // octave above and the noise click at the start, so at zero the first oscillator sounds alone.
  Osc a, b(Wave::Triangle);
  Svf hp;
  return Render(seconds + 0.05f, [&](float t) {
    float hz = ExpSlide(t, fromHz, toHz, seconds * 0.5f);
    float env = AttackDecay(t, 0.002f, seconds * 0.3f);
    return (a.Next(hz) + b.Next(hz * 2.0f) * 0.25f * brightness) * env +
           hp.High(rng.Noise(), 4000.0f) * AttackDecay(t, 0.0005f, 0.002f) * 0.3f * brightness;
  });
}

Buffer UiTick(Rng& rng, float hz) {
  Osc a;
  Svf f;
  return Render(0.05f, [&](float t) {
    return a.Next(hz) * AttackDecay(t, 0.001f, 0.008f) +
           f.Band(rng.Noise(), hz * 1.5f, 3.0f) * AttackDecay(t, 0.0005f, 0.006f);
  });
}

Buffer UiNotes(Rng& rng, const std::vector<float>& hz, float spacing, Wave wave) {
  // The length leaves one spacing after the last note for the room. Three notes 0.08 s apart give
  // 0.54 s, and the last note runs from 0.16 to 0.46 s. An empty list gives 0.3 s of silence.
  Buffer out = Make(spacing * hz.size() + 0.3f);
  for (size_t n = 0; n < hz.size(); ++n) {
    // Made anew for each note, so no phase or filter ringing carries over from the note before.
    Osc o(wave), s;
    Svf lp;
    float f = hz[n];
    Buffer note = Render(0.3f, [&](float t) {
      return lp.Low(o.Next(f) * 0.6f + s.Next(f) * 0.5f, 3000.0f) * AttackDecay(t, 0.003f, 0.07f);
    });
    MixInto(out, note, Frames(spacing * n));
  }
  (void)rng;
  // Applied once to the finished mix, so that the notes ring together in one room.
  AddRoom(out, 0.15f);
  return out;
}

Buffer UiSweep(Rng& rng, float fromHz, float toHz, float seconds) {
  Osc a, b(Wave::Triangle);
  Svf bp;
  return Render(seconds + 0.2f, [&](float t) {
    float hz = ExpSlide(t, fromHz, toHz, seconds);
    // The envelope multiplies the tones and the noise alike, and the extra 0.2 s of the render
    // leaves space for its 0.15 s release.
    float env = Adsr(t, 0.01f, seconds * 0.5f, 0.6f, seconds, 0.15f);
    return (a.Next(hz) * 0.7f + b.Next(hz * 1.5f) * 0.3f + bp.Band(rng.Noise(), hz * 2.0f, 2.0f) * 0.2f) * env;
  });
}

Buffer CashRegister(Rng& rng) {
  Buffer drawer = Click(rng, 2500, 1.5f, 0.012f);
  Buffer b1 = Bell(rng, 2637, 0.3f), b2 = Bell(rng, 3520, 0.35f);
  Buffer out = Concat({{&drawer, 0}, {&b1, 0.05f}, {&b2, 0.09f}}, 1.0f);
  AddRoom(out, 0.12f);
  return out;
}

Buffer GunCock(Rng& rng, bool withBell) {
  // The four clicks are two pairs, each a bright click with a lower one 5 ms later to give it
  // weight. The pairs start at 0 and 0.13 s, for the backward and the forward stroke.
  Buffer back = Click(rng, 2600, 4, 0.01f), back2 = Click(rng, 1400, 2, 0.02f);
  Buffer fwd = Click(rng, 1900, 4, 0.012f), fwd2 = Click(rng, 900, 2, 0.03f);
  Buffer bell = Bell(rng, 1976, 0.3f);
  // The bell enters at 0.22 s and rings far longer than the clicks, so its variant needs 0.9 s
  // where the plain one ends after 0.4 s.
  Buffer out = Concat({{&back, 0}, {&back2, 0.005f}, {&fwd, 0.13f}, {&fwd2, 0.135f}}, withBell ? 0.9f : 0.4f);
  if (withBell) MixInto(out, bell, Frames(0.22f), 0.5f);
  AddRoom(out, 0.1f, 0.6f);
  return out;
}

Buffer MetalClicks(Rng& rng, const std::vector<float>& hz, float spacing) {
  Buffer out = Make(spacing * hz.size() + 0.2f);
  for (size_t i = 0; i < hz.size(); ++i) {
    Buffer c = Click(rng, hz[i], 5, 0.012f);
    // A duller click at 0.45 of the pitch sounds together with each bright one and gives the metal
    // some mass: 1800 Hz is paired with 810 Hz.
    Buffer body = Click(rng, hz[i] * 0.45f, 1.5f, 0.02f);
    MixInto(out, c, Frames(spacing * i));
    MixInto(out, body, Frames(spacing * i), 0.6f);
  }
  AddRoom(out, 0.1f, 0.6f);
  return out;
}

Buffer Buzzer(Rng& rng) {
  Osc a(Wave::Square), b(Wave::Square);
  Svf lp;
  (void)rng;
  return Render(0.38f, [&](float t) {
    // Two buzzes made by adding two envelopes, the second starting at 0.16 s. Until then it is
    // asked for negative times, so Adsr must return silence for those.
    float env = Adsr(t, 0.005f, 0.02f, 0.9f, 0.11f, 0.02f) + Adsr(t - 0.16f, 0.005f, 0.02f, 0.9f, 0.12f, 0.03f);
    // The two square waves lie 7 Hz apart, so they beat against each other about seven times a
    // second, which makes the buzz harsh.
    return lp.Low(a.Next(140.0f) + b.Next(147.0f), 1400.0f) * 0.5f * env;
  });
}

Buffer DamageThud(Rng& rng) {
  Osc a;
  Svf lp;
  return Render(0.32f, [&](float t) {
    float s = a.Next(ExpSlide(t, 130.0f, 48.0f, 0.1f)) * AttackDecay(t, 0.002f, 0.08f) +
              lp.Low(rng.Noise(), 900.0f) * AttackDecay(t, 0.001f, 0.04f) * 0.8f;
    // Saturates the sum after the envelopes, so the loud start is squashed more than the fading
    // end.
    return Drive(s, 2.0f);
  });
}

Buffer Heartbeat(Rng& rng, float seconds) {
  Buffer out = Make(seconds);
  auto beat = [&](float hz, float level) {
    Osc a;
    Svf lp;
    // The oscillator and filter are captured by reference and belong to this call of beat. That
    // holds because Render has used them up before beat returns.
    return Render(0.3f, [&, hz, level](float t) {
      return (a.Next(ExpSlide(t, hz * 1.4f, hz, 0.03f)) + lp.Low(rng.Noise(), 200.0f) * 0.4f) *
             AttackDecay(t, 0.006f, 0.06f) * level;
    });
  };
  Buffer lub = beat(62, 1.0f), dub = beat(52, 0.75f);
  MixInto(out, lub, Frames(0.05f), 1.0f, true);
  // The second beat starts 0.28 s after the first and is lower and weaker. It ends at 0.63 s, so a
  // shorter buffer has no room for all of it.
  MixInto(out, dub, Frames(0.33f), 1.0f, true);
  return out;
}

Buffer HeadshotDing(Rng& rng) {
  Buffer ding = Bell(rng, 1760, 0.25f), ding2 = Bell(rng, 2637, 0.2f);
  Svf bp;
  Buffer crunch = Render(0.15f, [&](float t) {
    // The drive comes before the envelope, so the noise stays equally distorted while it fades.
    return Drive(bp.Band(rng.Noise(), 1200, 0.7f) * 3.0f, 3.0f) * AttackDecay(t, 0.001f, 0.03f);
  });
  Buffer out = Concat({{&crunch, 0}, {&ding, 0.01f}, {&ding2, 0.01f}}, 0.8f);
  AddRoom(out, 0.2f);
  return out;
}

Buffer Shimmer(Rng& rng, float seconds) {
  std::array<Osc, 5> osc;
  // A chord of fixed ratios over a gliding base. As the base goes from 440 to 880 Hz, the top
  // voice goes from 1100 to 2200 Hz.
  std::array<float, 5> ratios = {1.0f, 1.25f, 1.5f, 2.0f, 2.5f};
  Buffer out = Render(seconds + 0.5f, [&](float t) {
    float base = ExpSlide(t, 440.0f, 880.0f, seconds);
    float env = Adsr(t, seconds * 0.3f, seconds * 0.4f, 0.7f, seconds, 0.4f);
    float s = 0.0f;
    for (size_t k = 0; k < osc.size(); ++k) {
      // Each voice trembles at its own rate, 7, 9, 11, 13 and 15 Hz, and from its own phase, so
      // they never swell as one. The factor stays between 0.2 and 1.0, so no voice drops out
      // entirely.
      float trem = 0.6f + 0.4f * std::sin(2.0f * kPi * (7.0f + 2.0f * k) * t + static_cast<float>(k));
      s += osc[k].Next(base * ratios[k]) * trem / (1.0f + k * 0.4f);
    }
    return s * env * 0.4f;
  });
  (void)rng;
  AddRoom(out, 0.4f, 1.3f);
  return out;
}

Buffer DoorClunk(Rng& rng) {
  Osc a;
  Svf lp;
  Buffer thud = Render(0.3f, [&](float t) {
    return a.Next(ExpSlide(t, 120.0f, 70.0f, 0.05f)) * AttackDecay(t, 0.002f, 0.06f) +
           lp.Low(rng.Noise(), 600.0f) * AttackDecay(t, 0.002f, 0.05f) * 0.9f;
  });
  // The latch starts 0.03 s into the thud, so the two are heard as one closing door rather than as
  // a single click.
  Buffer latch = Click(rng, 2200, 4, 0.01f);
  Buffer out = Concat({{&thud, 0}, {&latch, 0.03f}}, 0.45f);
  AddRoom(out, 0.15f, 0.7f);
  return out;
}

Buffer SlowDown(Rng& rng) {
  Osc a(Wave::Saw), b;
  Svf lp;
  Buffer out = Render(1.8f, [&](float t) {
    float hz = ExpSlide(t, 420.0f, 55.0f, 1.1f);
    // The cutoff falls over the same 1.1 s as the pitch, so the sound grows darker as it drops.
    // The second oscillator runs an octave below the first.
    float cut = ExpSlide(t, 3000.0f, 250.0f, 1.1f);
    float s = lp.Low(a.Next(hz) * 0.5f + b.Next(hz * 0.5f) + rng.Noise() * 0.15f, cut, 1.5f);
    return s * Adsr(t, 0.02f, 0.3f, 0.7f, 0.9f, 0.5f);
  });
  AddRoom(out, 0.45f, 1.5f);
  return out;
}

Buffer MagnetHum(Rng& rng) {
  Osc a(Wave::Square), b;
  Svf lp;
  Buffer hum = Render(0.6f, [&](float t) {
    float hz = ExpSlide(t, 90.0f, 300.0f, 0.45f);
    return lp.Low(a.Next(hz) * 0.5f + b.Next(hz * 2.0f) * 0.4f, 900.0f) * Adsr(t, 0.05f, 0.2f, 0.8f, 0.42f, 0.1f);
  });
  Buffer ding = Bell(rng, 1319, 0.3f), ding2 = Bell(rng, 1976, 0.3f);
  // The first bell starts at 0.42 s, just before the 0.45 s slide of the hum ends, so it seems to
  // crown the rise.
  Buffer out = Concat({{&hum, 0}, {&ding, 0.42f}, {&ding2, 0.48f}}, 1.3f);
  AddRoom(out, 0.2f);
  return out;
}

Buffer HolyChoir(Rng& rng) {
  Buffer out = Make(2.0f);
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) {
    Buffer note = RenderNote(Instrument::Pad, n, 0.9f, 0.5f, rng);
    // "Aah" formant over the pad.
    Svf f1, f2;
    // Both filters read the same unfiltered sample, since s is overwritten after the whole sum is
    // worked out. The centres 800 and 1200 Hz match the first two of vowel A in FormantsOf, and
    // 0.3 of the plain pad stays underneath.
    for (float& s : note) s = f1.Band(s, 800, 2.0f) * 1.6f + f2.Band(s, 1200, 2.5f) * 1.2f + s * 0.3f;
    MixInto(out, note, 0);
  }
  Svf bp;
  Buffer wings = Render(0.5f, [&](float t) {
    // Swings the loudness between 0 and 1 sixteen times a second, which gives eight wing beats in
    // the half second.
    float flap = 0.5f + 0.5f * std::sin(2.0f * kPi * 16.0f * t);
    return bp.Band(rng.Noise(), 1800, 0.8f) * flap * AttackDecay(t, 0.02f, 0.2f) * 0.6f;
  });
  MixInto(out, wings, 0);
  AddRoom(out, 0.5f, 1.4f);
  return out;
}

Buffer PillRattle(Rng& rng) {
  Buffer out = Make(1.1f);
  for (int i = 0; i < 10; ++i) {
    // A click with this decay lasts 0.04 s and starts by 0.22 s, so the rattle is over by about
    // 0.26 s, just as the first of the three rising bells enters at 0.25 s.
    Buffer c = Click(rng, rng.Range(2500, 4500), 6, 0.005f);
    MixInto(out, c, Frames(rng.Range(0.0f, 0.22f)), rng.Range(0.3f, 0.7f));
  }
  const float notes[3] = {1047, 1319, 1568};
  for (int i = 0; i < 3; ++i) {
    Buffer b = Bell(rng, notes[i], 0.25f);
    MixInto(out, b, Frames(0.25f + 0.08f * i), 0.6f);
  }
  AddRoom(out, 0.2f);
  return out;
}

Buffer Coin(Rng& rng) {
  Buffer a = Bell(rng, 2093, 0.12f), b = Bell(rng, 2637, 0.25f);
  Buffer out = Concat({{&a, 0}, {&b, 0.06f}}, 0.7f);
  AddRoom(out, 0.12f);
  return out;
}

Buffer WarmChime(Rng& rng) {
  // The last note starts at 0.12 s and ends at 0.62 s, which leaves about 0.28 s for the room.
  Buffer out = Make(0.9f);
  const float notes[3] = {523.25f, 659.25f, 783.99f};
  for (int i = 0; i < 3; ++i) {
    Osc o(Wave::Triangle), s;
    float f = notes[i];
    Buffer n = Render(
        0.5f, [&](float t) { return (o.Next(f) * 0.6f + s.Next(f * 2.0f) * 0.2f) * AttackDecay(t, 0.005f, 0.15f); });
    MixInto(out, n, Frames(0.06f * i));
  }
  (void)rng;
  AddRoom(out, 0.25f);
  return out;
}

Buffer Sparkle(Rng& rng, float seconds, int pings) {
  Buffer out = Make(seconds + 0.6f);
  for (int i = 0; i < pings; ++i) {
    Buffer b = Bell(rng, rng.Range(2000, 4200), 0.12f);
    // Spreads the starts evenly over the given time. The product is taken first and is a float, so
    // nothing is lost to integer division: four pings in 1 s start at 0, 0.25, 0.5 and 0.75 s.
    // With zero pings the loop is skipped and the division is never reached.
    MixInto(out, b, Frames(seconds * i / pings), rng.Range(0.4f, 0.8f));
  }
  AddRoom(out, 0.35f, 1.2f);
  return out;
}

// ---- weapons --------------------------------------------------------------------------------------

Buffer Gunshot(Rng& rng, const Gun& g) {
  // Layers a crack, a pitched body, a noise burst, a low boom and a soft tail. The noise layers
  // need separate filters because each filter keeps its own state.
  Osc body, boom;
  Svf hp, lp, lp2;
  Buffer out = Render(g.seconds, [&](float t) {
    // One draw per sample feeds the crack, the burst and the tail, so they belong to one blast,
    // and the number of draws depends on the length alone and not on the other settings.
    float n = rng.Noise();
    float s = hp.High(n, 2200.0f) * AttackDecay(t, 0.0004f, 0.006f) * g.crack * 1.5f;
    s += body.Next(ExpSlide(t, g.body * 2.0f, g.body, 0.03f)) * AttackDecay(t, 0.001f, g.bodyDecay);
    // The cutoff falls to 250 Hz over half of the clip, so the burst starts bright and turns dull.
    // The tail setting acts twice: on the soft layer below and as the amount of room at the end.
    s += lp.Low(n, ExpSlide(t, g.noiseCut, 250.0f, g.seconds * 0.5f)) * AttackDecay(t, 0.001f, g.noiseDecay) * 1.4f;
    s += boom.Next(ExpSlide(t, 95.0f, 38.0f, 0.15f)) * AttackDecay(t, 0.002f, g.boomDecay) * g.boom;
    s += lp2.Low(n, 500.0f) * AttackDecay(t, 0.01f, g.noiseDecay * 3.0f) * g.tail * 0.8f;
    return Drive(s, 2.2f);
  });
  AddRoom(out, g.tail, 1.1f, 0.5f);
  return out;
}

Buffer Shotgun(Rng& rng) {
  // The named fields must stay in the order in which Gun declares them, or the initialiser does
  // not compile.
  Gun g{.body = 95,
        .bodyDecay = 0.08f,
        .crack = 0.7f,
        .noiseCut = 3200,
        .noiseDecay = 0.17f,
        .boom = 1.0f,
        .boomDecay = 0.25f,
        .tail = 0.45f,
        .seconds = 1.2f};
  Buffer shot = Gunshot(rng, g);
  Buffer pump = MetalClicks(rng, {1500, 2100}, 0.12f);
  // Mixed in after the shot has been driven and given its room, so the pump stays undistorted. It
  // lasts 0.44 s from 0.6 s on and so ends inside the 1.2 s clip.
  MixInto(shot, pump, Frames(0.6f), 0.5f);
  return shot;
}

Buffer RocketLaunch(Rng& rng, float pitch) {
  Osc thump;
  Svf bp, lp;
  Buffer out = Render(1.3f, [&](float t) {
    float n = rng.Noise();
    float pop = thump.Next(ExpSlide(t, 140.0f, 50.0f, 0.08f)) * AttackDecay(t, 0.001f, 0.06f);
    // Pitch moves just the sweep of the whoosh, not the thump or the roar: at 1.5 the sweep goes
    // from 900 to 3900 Hz.
    float cut = ExpSlide(t, 600.0f * pitch, 2600.0f * pitch, 0.7f);
    float whoosh = bp.Band(n, cut, 0.9f) * AttackDecay(t, 0.03f, 0.35f) * 1.8f;
    float roar = lp.Low(n, 700.0f) * AttackDecay(t, 0.01f, 0.25f);
    return Drive(pop + whoosh + roar, 1.8f);
  });
  AddRoom(out, 0.3f);
  return out;
}

Buffer BombWhistle(Rng& rng) {
  Osc a;
  Svf bp;
  return Render(1.35f, [&](float t) {
    float hz = ExpSlide(t, 2100.0f, 650.0f, 1.25f);
    float env = Adsr(t, 0.3f, 0.2f, 1.0f, 1.2f, 0.1f);
    // The noise band follows the same falling pitch as the tone, so the air rushes along with the
    // whistle instead of staying behind as a steady hiss.
    return (a.Next(hz) * 0.7f + bp.Band(rng.Noise(), hz, 8.0f) * 0.5f) * env;
  });
}

Buffer ServoLoop(Rng& rng, float seconds) {
  // Both the tone and the slow wobble are fitted to the loop, since either would otherwise jump at
  // the seam. The second oscillator runs at exactly twice the fitted tone and therefore fits too.
  float hz = FitToLoop(210.0f, seconds), lfo = FitToLoop(3.0f, seconds);
  Osc a(Wave::Saw), b, l;
  Svf lp, bp;
  return Render(seconds + kLoopOverlap, [&](float t) {
    (void)t;
    float wob = 1.0f + 0.25f * l.Next(lfo);
    float s = lp.Low(a.Next(hz) * 0.5f + b.Next(hz * 2.0f) * 0.3f, 1100.0f * wob, 1.2f);
    return s + bp.Band(rng.Noise(), 3000.0f, 2.0f) * 0.08f;
  });
}

Buffer Reload(Rng& rng) {
  Buffer out = MetalClicks(rng, {1800, 1200}, 0.25f);
  Buffer cock = GunCock(rng, false);
  MixInto(out, cock, Frames(0.45f));
  // Fixes the clip at one second, whatever length the mix came to. MetalClicks alone starts out
  // with 0.7 s.
  out.resize(static_cast<size_t>(Frames(1.0f)));
  return out;
}

// ---- explosions and impacts -------------------------------------------------------------------------

Buffer Explosion(Rng& rng, float size) {
  // Size stretches the clip and its decays together, and a smaller blast booms higher: size 1
  // lasts 2.2 s and starts at 95 Hz, size 2 lasts 3.5 s and starts at 85 Hz. It must be above zero
  // because it is a divisor.
  const float seconds = 0.9f + 1.3f * size;
  Osc boom;
  Svf lp, hp, lp2;
  BrownNoise brown;
  float crackle = 0.0f;
  Buffer out = Render(seconds, [&](float t) {
    float n = rng.Noise();
    float s = boom.Next(ExpSlide(t, 75.0f + 20.0f / size, 28.0f, 0.35f)) * AttackDecay(t, 0.003f, 0.22f * size) * 1.2f;
    s += lp.Low(n * 0.7f + brown.Next(rng) * 0.5f, ExpSlide(t, 3500.0f, 140.0f, seconds * 0.6f), 0.8f) *
         AttackDecay(t, 0.002f, 0.3f * size) * 1.8f;
    s += hp.High(n, 2500.0f) * AttackDecay(t, 0.0005f, 0.012f) * 0.8f;
    // Debris crackle, thinning out over time.
    if (rng.Uniform() < 0.004f * ExpDecay(t, 0.5f * size)) crackle = rng.Range(0.3f, 0.8f);
    // A burst fades by this factor per sample and is down to half after about 86 samples. The
    // filter below runs on every sample, also between bursts, so that each one rings out
    // naturally.
    crackle *= 0.992f;
    s += lp2.Band(n * crackle, 1800.0f, 1.0f) * 1.5f;
    return Drive(s, 2.5f);
  });
  AddRoom(out, 0.35f, 1.4f, 0.6f);
  return out;
}

Buffer Ricochet(Rng& rng) {
  // Drawn once and applied to both ends of the slide, so each ricochet has its own pitch but the
  // same fall. The start lies between 2560 and 4000 Hz.
  float r = rng.Range(0.8f, 1.25f);
  Osc whine;
  Svf hp;
  return Render(0.55f, [&](float t) {
    float s = hp.High(rng.Noise(), 3000.0f) * AttackDecay(t, 0.0005f, 0.006f) * 1.4f;
    s += whine.Next(ExpSlide(t, 3200.0f * r, 1300.0f * r, 0.4f)) * AttackDecay(t, 0.01f, 0.16f) * 0.45f;
    return s;
  });
}

Buffer BulletImpact(Rng& rng) {
  Osc thump;
  Svf bp;
  // Drawn before rendering so that it holds for the whole hit; inside the function it would change
  // with every sample.
  float cut = rng.Range(1800, 3200);
  return Render(0.25f, [&](float t) {
    return bp.Band(rng.Noise(), cut, 1.0f) * AttackDecay(t, 0.0005f, 0.02f) * 2.0f +
           thump.Next(ExpSlide(t, 220.0f, 110.0f, 0.03f)) * AttackDecay(t, 0.001f, 0.025f) * 0.7f;
  });
}

Buffer BodyHit(Rng& rng) {
  Osc thud;
  Svf lp;
  // Sets where the thud settles; it starts 1.6 times higher, so 100 Hz begins at 160 Hz.
  float f = rng.Range(80, 110);
  return Render(0.25f, [&](float t) {
    return thud.Next(ExpSlide(t, f * 1.6f, f, 0.03f)) * AttackDecay(t, 0.002f, 0.05f) +
           lp.Low(rng.Noise(), 700.0f, 1.2f) * AttackDecay(t, 0.002f, 0.045f) * 1.2f;
  });
}

Buffer MetalHit(Rng& rng) {
  float f0 = rng.Range(200, 340);
  std::array<Osc, 4> modes;
  // Uneven ratios make the ring sound like struck metal. Higher modes die sooner and start
  // quieter, with weights 0.6, 0.3, 0.2 and 0.15, so the hit is bright at first and ends on its
  // lowest tone.
  const float ratios[4] = {1.0f, 2.76f, 5.4f, 8.93f};
  const float decays[4] = {0.35f, 0.2f, 0.11f, 0.07f};
  Svf hp;
  Buffer out = Render(1.0f, [&](float t) {
    float s = hp.High(rng.Noise(), 2000.0f) * AttackDecay(t, 0.0005f, 0.008f);
    for (int k = 0; k < 4; ++k)
      s += modes[k].Next(f0 * ratios[k]) * AttackDecay(t, 0.001f, decays[k]) * (0.6f / (1 + k));
    return s;
  });
  AddRoom(out, 0.15f);
  return out;
}

Buffer GlassBreak(Rng& rng) {
  Buffer out = Make(0.9f);
  Svf hp;
  Buffer crash = Render(0.3f, [&](float t) { return hp.High(rng.Noise(), 3500.0f) * AttackDecay(t, 0.001f, 0.06f); });
  MixInto(out, crash, 0);
  // Shards ring after the crash. The longest lasts five decays of 0.08 s, or 0.4 s, and the latest
  // starts at 0.45 s, so all of them end within the 0.9 s.
  for (int i = 0; i < 14; ++i) {
    Buffer ping = Bell(rng, rng.Range(2500, 5500), rng.Range(0.03f, 0.08f));
    MixInto(out, ping, Frames(rng.Range(0.0f, 0.45f)), rng.Range(0.15f, 0.4f));
  }
  AddRoom(out, 0.2f);
  return out;
}

Buffer Whoosh(Rng& rng, float fromHz, float toHz, float seconds) {
  Svf bp;
  return Render(seconds + 0.05f, [&](float t) {
    float x = t / seconds;
    // A squared sine rises from zero to full at the middle and falls back to zero, passing one
    // half at a quarter of the time. Past the end it would start to rise again, so the last 0.05 s
    // is held at zero. The length must be above zero.
    float env = x < 1.0f ? std::sin(kPi * x) * std::sin(kPi * x) : 0.0f;
    return bp.Band(rng.Noise(), ExpSlide(t, fromHz, toHz, seconds), 1.2f) * env * 1.5f;
  });
}

Buffer FireLoop(Rng& rng, float seconds) {
  Svf lp, hp, pop;
  BrownNoise brown;
  // The starting pitch of 3000 Hz is never heard, because crackle is zero until the first pop
  // picks a new one.
  float crackle = 0.0f, popHz = 3000.0f;
  return Render(seconds + kLoopOverlap, [&](float t) {
    (void)t;
    float n = rng.Noise();
    float s = lp.Low(brown.Next(rng), 450.0f) * 0.9f + hp.High(n, 3500.0f) * 0.05f;
    if (rng.Uniform() < 0.0012f) {
      crackle = rng.Range(0.4f, 1.0f);
      popHz = rng.Range(1500, 5000);
    }
    // A pop halves in about 46 samples and keeps its pitch until the next one replaces it.
    crackle *= 0.985f;
    s += pop.Band(n * crackle, popHz, 1.5f) * 1.5f;
    return s;
  });
}

Buffer JetIgnition(Rng& rng) {
  Osc thump;
  Svf bp, lp;
  Buffer out = Render(0.9f, [&](float t) {
    float n = rng.Noise();
    return thump.Next(ExpSlide(t, 160.0f, 60.0f, 0.06f)) * AttackDecay(t, 0.001f, 0.05f) +
           bp.Band(n, ExpSlide(t, 400.0f, 1200.0f, 0.4f), 0.8f) * AttackDecay(t, 0.05f, 0.35f) * 1.6f +
           lp.Low(n, 400.0f) * AttackDecay(t, 0.02f, 0.3f) * 0.8f;
  });
  AddRoom(out, 0.2f);
  return out;
}

Buffer JetThrustLoop(Rng& rng, float seconds) {
  // The flutter is fitted because it is the one regular motion here; the rest is noise, which has
  // no cycle to match. It moves the loudness between 0.8 and 1.2.
  float flutter = FitToLoop(23.0f, seconds);
  Osc l;
  Svf bp, lp;
  return Render(seconds + kLoopOverlap, [&](float t) {
    (void)t;
    float n = rng.Noise();
    float am = 1.0f + 0.2f * l.Next(flutter);
    return (bp.Band(n, 900.0f, 0.7f) * 1.2f + lp.Low(n, 300.0f) * 0.8f) * am;
  });
}

Buffer JetOff(Rng& rng) {
  Svf bp;
  return Render(0.65f, [&](float t) {
    // The band falls from 1200 to 250 Hz, the reverse of the rise in JetIgnition, so the jet is
    // heard dying down.
    return bp.Band(rng.Noise(), ExpSlide(t, 1200.0f, 250.0f, 0.45f), 0.8f) * AttackDecay(t, 0.005f, 0.18f) * 1.6f;
  });
}

// ---- vehicles -----------------------------------------------------------------------------------------

Buffer EngineLoop(Rng& rng, float seconds, float firingHz, float brightness, float roughness) {
  // Roughness sets the amount of noise and brightness opens all three filters. At brightness 0.3
  // they sit at 750 Hz for the pulse, 1140 Hz for the noise and 3100 Hz for the sum.
  float f0 = FitToLoop(firingHz, seconds), sub = FitToLoop(firingHz * 0.5f, seconds);
  Osc saw(Wave::Saw), subOsc, am;
  Svf lp, lp2, nlp;
  return Render(seconds + kLoopOverlap, [&](float t) {
    (void)t;
    float pulse = Drive(saw.Next(f0) * 1.5f, 2.0f);
    float s = lp.Low(pulse, 300.0f + 1500.0f * brightness, 1.3f) * 0.8f + subOsc.Next(sub) * 0.5f;
    // Makes the noise swell once per firing, so it sounds like part of the engine and not like a
    // hiss laid over it.
    float mod = 0.5f + 0.5f * am.Next(f0);
    s += nlp.Low(rng.Noise(), 900.0f + 800.0f * brightness) * mod * roughness * 0.9f;
    return lp2.Low(s, 2500.0f + 2000.0f * brightness);
  });
}

// A car's engine for a loop whose pitch the game raises with the revs, up to five times: a firing
// pulse built of its harmonics below 2 kHz only (five times higher they still lie under the clip's
// 11 kHz), a half-order burble, a slow wobble of loudness and a little exhaust rasp pulsing with the
// firing. Every tone and wobble fits the loop a whole number of times, so it wraps without a seam.
Buffer CarEngineLoop(Rng& rng, float seconds, float firingHz, float brightness, float roughness) {
  constexpr float kTop = 2000.0f;
  // Twice a tone that fits the loop, so that the half-order burble fits it too.
  const float sub = FitToLoop(firingHz * 0.5f, seconds), f0 = sub * 2.0f;
  // A firing tone of 80 Hz gets 25 harmonics. One above kTop still gets its fundamental, so the
  // pulse is never empty.
  const int harmonics = std::max(1, static_cast<int>(kTop / f0));
  std::vector<float> phase, gain;
  // Sets how fast the harmonics weaken. The tenth has a gain of about 0.03 at brightness 0 and
  // about 0.2 at brightness 1.
  const float rolloff = 1.5f - 0.8f * brightness;
  for (int k = 1; k <= harmonics; ++k) {
    // A start phase in cycles, from which the harmonics begin apart instead of all peaking at
    // once. One draw is made per harmonic, so the firing pitch also decides what later noise is
    // drawn.
    const float p = rng.Uniform();
    phase.push_back(p);
    gain.push_back(1.0f / std::pow(static_cast<float>(k), rolloff));
  }
  const float wobble1 = FitToLoop(2.3f, seconds), wobble2 = FitToLoop(5.1f, seconds);
  Svf rasp, rasp2;
  Buffer out = Render(seconds + kLoopOverlap, [&](float t) {
    // Phases in double: a few thousand cycles into the loop a float phase would hiss.
    const double time = t;
    float pulse = 0.0f;
    for (int k = 0; k < harmonics; ++k) {
      const double cycles = static_cast<double>(f0) * (k + 1) * time + phase[static_cast<size_t>(k)];
      pulse += gain[static_cast<size_t>(k)] * static_cast<float>(std::sin(2.0 * 3.141592653589793 * cycles));
    }
    const float firing = 0.5f + 0.5f * std::sin(2.0f * kPi * f0 * t);
    const float wobble = 1.0f + 0.06f * std::sin(2.0f * kPi * wobble1 * t) + 0.04f * std::sin(2.0f * kPi * wobble2 * t);
    float s = Drive(pulse * 0.6f, 1.5f) * wobble + std::sin(2.0f * kPi * sub * t) * 0.35f;
    const float noise = rng.Noise();
    // Two low-pass filters in a row cut the top of the noise more steeply than one would.
    s += rasp2.Low(rasp.Low(noise, 900.0f + 500.0f * brightness), 1400.0f) * firing * roughness * 1.2f;
    return s;
  });
  // The saturated pulse leans to one side; a constant offset taken off keeps the loop's seam.
  const size_t loopFrames = static_cast<size_t>(Frames(seconds));
  // Averaged over the loop alone, because the overlap would count some of it twice, but subtracted
  // from the overlap as well, so the two still match. The sum is a double to keep small samples
  // from being rounded away, and the loop must hold at least one frame.
  double mean = 0.0;
  for (size_t i = 0; i < loopFrames; ++i) mean += out[i];
  mean /= static_cast<double>(loopFrames);
  for (float& x : out) x -= static_cast<float>(mean);
  return out;
}

// Two cars meeting: a heavy thump, the crunch of folding sheet metal ringing in its low modes, and
// bits of glass and trim falling after.
Buffer CarCrash(Rng& rng) {
  const float f0 = rng.Range(95.0f, 150.0f);
  const float crunchDecay = rng.Range(0.12f, 0.2f);
  std::array<Osc, 5> modes;
  // The mode ratios scale one random base, so every crash has its own size of metal but the same
  // character. The highest mode reaches at most 1035 Hz.
  const float ratios[5] = {1.0f, 1.93f, 3.1f, 4.7f, 6.9f};
  const float decays[5] = {0.5f, 0.35f, 0.22f, 0.14f, 0.09f};
  Osc thump;
  Svf crunch, crunchHp, grit;
  Buffer out = Render(1.6f, [&](float t) {
    const float n = rng.Noise();
    float s = thump.Next(ExpSlide(t, 90.0f, 38.0f, 0.12f)) * AttackDecay(t, 0.002f, 0.09f) * 1.4f;
    s += crunchHp.High(crunch.Low(n, ExpSlide(t, 4000.0f, 600.0f, 0.3f), 0.9f), 150.0f) *
         AttackDecay(t, 0.003f, crunchDecay) * 1.6f;
    s += grit.Band(n, 2600.0f, 2.0f) * AttackDecay(t, 0.001f, 0.05f) * 0.8f;
    for (int k = 0; k < 5; ++k) {
      s += modes[static_cast<size_t>(k)].Next(f0 * ratios[k]) * AttackDecay(t, 0.002f, decays[k]) * (0.5f / (1 + k));
    }
    return Drive(s, 2.0f);
  });
  for (int i = 0; i < 9; ++i) {
    // Each value is drawn in its own statement, which fixes the order of the draws. As arguments
    // of one call, their order would be left to the compiler.
    const float hz = rng.Range(2200.0f, 5200.0f);
    const float decay = rng.Range(0.02f, 0.06f);
    const float at = rng.Range(0.06f, 0.6f);
    const float level = rng.Range(0.08f, 0.22f);
    Buffer bit = Bell(rng, hz, decay);
    // Added after the drive, so the falling bits stay clear. The last starts by 0.6 s and rings
    // for at most 0.3 s, well inside the 1.6 s.
    MixInto(out, bit, Frames(at), level);
  }
  AddRoom(out, 0.25f, 1.2f);
  return out;
}

// Lays track clatter over an engine. The engine is rendered first and already contains the
// overlap, so the loop below runs to its full size and the clatter covers the overlap too.
Buffer TankLoop(Rng& rng, float seconds, float firingHz, float clatterHz) {
  Buffer engine = EngineLoop(rng, seconds, firingHz, 0.3f, 0.7f);
  float clatter = FitToLoop(clatterHz, seconds);
  float period = 1.0f / clatter;
  Svf bp, bp2;
  float phase = 0.0f;
  for (size_t i = 0; i < engine.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    // Time since the last clank, which restarts both envelopes each period. At 10 clanks a second,
    // 0.23 s gives 0.03 s. As a whole number of periods fits the loop, the rhythm carries on
    // evenly over the seam.
    phase = std::fmod(t, period);
    float n = rng.Noise();
    float click = bp.Band(n, 1400.0f, 3.0f) * AttackDecay(phase, 0.0005f, 0.012f) * 1.6f +
                  bp2.Band(n, 500.0f, 1.5f) * AttackDecay(phase, 0.001f, 0.02f);
    engine[i] += click * 0.6f;
  }
  return engine;
}

Buffer RotorLoop(Rng& rng, float seconds, float bladeHz, float depth) {
  float blade = FitToLoop(bladeHz, seconds), period = 1.0f / blade;
  // More depth means a heavier rotor: from 0 to 1 the whine drops from 1500 to 1000 Hz, the low
  // tone from 70 to 55 Hz and the thump's cutoff from 420 to 300 Hz, before the tones are fitted
  // to the loop.
  float whineHz = FitToLoop(1500.0f - 500.0f * depth, seconds), lowHz = FitToLoop(70.0f - 15.0f * depth, seconds);
  Osc whine, low;
  Svf lp, hiss;
  return Render(seconds + kLoopOverlap, [&](float t) {
    float ph = std::fmod(t, period);
    float n = rng.Noise();
    // The blade envelope restarts with every period, while the low tone runs on beneath it without
    // a reset, so it still closes at the loop's end.
    float thump = lp.Low(n, 420.0f - 120.0f * depth, 1.6f) * AttackDecay(ph, 0.004f, 0.045f) * 3.0f +
                  low.Next(lowHz) * AttackDecay(ph, 0.004f, 0.06f) * 0.8f;
    return thump + whine.Next(whineHz) * 0.05f + hiss.Low(n, 1500.0f) * 0.15f;
  });
}

Buffer JetLoop(Rng& rng, float seconds) {
  float w1 = FitToLoop(2200.0f, seconds), w2 = FitToLoop(3300.0f, seconds);
  Osc a, b;
  Svf lp, bp;
  PinkNoise pink;
  return Render(seconds + kLoopOverlap, [&](float t) {
    (void)t;
    float p = pink.Next(rng);
    // The tones are kept very faint against the noise, so they add a turbine whine without
    // standing out as notes.
    return lp.Low(p, 1100.0f) * 1.6f + bp.Band(rng.Noise(), 3000.0f, 0.8f) * 0.3f + a.Next(w1) * 0.04f +
           b.Next(w2) * 0.025f;
  });
}

Buffer TyreScreechLoop(Rng& rng, float seconds) {
  float base = FitToLoop(1100.0f, seconds), vib = FitToLoop(7.0f, seconds);
  Osc tone, tone2, l;
  Svf bp, bp2;
  return Render(seconds + kLoopOverlap, [&](float t) {
    (void)t;
    // Shifts the pitch by up to 1.5 percent, about 16 Hz at 1100 Hz. Over whole wobbles the rises
    // and falls cancel, so the tones still complete their cycles at the loop's end.
    float wob = 1.0f + 0.015f * l.Next(vib);
    float n = rng.Noise();
    return tone.Next(base * wob) * 0.35f + tone2.Next(base * 2.0f * wob) * 0.1f + bp.Band(n, 1100.0f, 10.0f) * 0.8f +
           bp2.Band(n, 2300.0f, 8.0f) * 0.4f;
  });
}

// ---- characters -------------------------------------------------------------------------------------

Buffer Voice(Rng& rng, float f0Start, float f0End, float seconds, Vowel from, Vowel to, float breath, float rasp) {
  // A saw wave stands in for the vocal cords, and three band filters turn it into a vowel that
  // moves from one shape to the other.
  Osc glottis(Wave::Saw);
  Svf f1, f2, f3, br;
  Formants a = FormantsOf(from), b = FormantsOf(to);
  float jitter = 0.0f;
  return Render(seconds + 0.08f, [&](float t) {
    // Stops at 1 so that the vowel holds its final shape in the extra 0.08 s. Going from A to U,
    // the first formant passes 575 Hz at the halfway point.
    float x = std::min(1.0f, t / seconds);
    // A random drift that leaks back towards zero, so the pitch wavers slowly without wandering
    // off. Rasp adds a separate, faster shake on the next line.
    jitter = jitter * 0.995f + rng.Noise() * 0.004f;
    float f0 = ExpSlide(t, f0Start, f0End, seconds) * (1.0f + jitter + rasp * 0.05f * rng.Noise());
    float src = glottis.Next(f0) + rng.Noise() * breath * 0.6f;
    float v = f1.Band(src, a.f1 + (b.f1 - a.f1) * x, 6.0f) * 1.0f +
              f2.Band(src, a.f2 + (b.f2 - a.f2) * x, 8.0f) * 0.6f +
              f3.Band(src, a.f3 + (b.f3 - a.f3) * x, 10.0f) * 0.3f;
    v += br.Band(rng.Noise(), 1600.0f, 0.8f) * breath * 0.4f;
    float env = Adsr(t, 0.015f, seconds * 0.3f, 0.7f, seconds * 0.8f, seconds * 0.2f + 0.05f);
    // Rasp raises the drive from 1 to 3 as it goes from 0 to 1. The envelope comes last, so the
    // voice fades without losing its roughness.
    return Drive(v * 1.5f, 1.0f + rasp * 2.0f) * env;
  });
}

Buffer Landing(Rng& rng) {
  Osc thud;
  Svf lp, hp;
  return Render(0.3f, [&](float t) {
    float n = rng.Noise();
    // All noise layers share one draw. The high scrape has the slowest attack, 10 ms, so it
    // follows the thud.
    return thud.Next(ExpSlide(t, 85.0f, 45.0f, 0.05f)) * AttackDecay(t, 0.002f, 0.05f) +
           lp.Low(n, 500.0f) * AttackDecay(t, 0.003f, 0.06f) * 1.2f +
           hp.High(n, 3000.0f) * AttackDecay(t, 0.01f, 0.05f) * 0.2f;
  });
}

Buffer Footstep(Rng& rng) {
  // The toe lands 40 to 60 ms after the heel. Its envelope is asked for negative times before that
  // and must be silent then.
  float heelHz = rng.Range(800, 1100), toeAt = rng.Range(0.04f, 0.06f);
  Osc thud;
  Svf lp, hp;
  return Render(0.16f, [&](float t) {
    float n = rng.Noise();
    return lp.Low(n, heelHz) * AttackDecay(t, 0.002f, 0.022f) * 1.1f +
           thud.Next(90.0f) * AttackDecay(t, 0.002f, 0.03f) * 0.6f +
           hp.High(n, 2500.0f) * AttackDecay(t - toeAt, 0.002f, 0.018f) * 0.35f;
  });
}

// ---- ambience -----------------------------------------------------------------------------------------

Buffer TrafficLoop(Rng& rng, float seconds) {
  const float total = seconds + kLoopOverlap;
  Svf lp1, lp2;
  BrownNoise brown;
  PinkNoise pink;
  Buffer out = Render(total, [&](float t) {
    (void)t;
    return lp1.Low(brown.Next(rng), 250.0f) * 0.5f + lp2.Low(pink.Next(rng), 900.0f) * 0.12f;
  });
  // Cars passing by: an engine whose pitch drops as it passes, with tyre hiss.
  for (int car = 0; car < 5; ++car) {
    // Spreads the cars over the loop with some chance in each start. In a loop of 20 s they are
    // 3.1 s apart and the last ends by 17.2 s. From 6 s upwards, every pass ends inside the loop,
    // so no car is cut at the seam.
    float start = 0.4f + car * (seconds - 4.5f) / 5.0f + rng.Range(0.0f, 0.6f);
    float dur = rng.Range(2.8f, 3.8f), hz = rng.Range(38, 60), level = rng.Range(0.25f, 0.5f);
    Osc saw(Wave::Saw);
    Svf lp, hiss;
    Buffer pass = Render(dur, [&](float t) {
      float x = t / dur;
      // The cubed sine starts and ends at zero and stays low for longer than a plain one, so a car
      // is heard mostly while it is close.
      float swell = std::pow(std::sin(kPi * x), 3.0f);
      // Falls evenly from 1.06 to 0.94 of the engine's pitch: 50 Hz starts at 53 and ends at 47.
      float doppler = 1.06f - 0.12f * x;
      return (lp.Low(saw.Next(hz * doppler), 500.0f) * 0.7f + hiss.Low(rng.Noise(), 1400.0f) * 0.5f) * swell * level;
    });
    MixInto(out, pass, Frames(start));
  }
  // A distant horn.
  Osc h1(Wave::Square), h2(Wave::Square);
  Svf hl;
  Buffer horn = Render(0.45f, [&](float t) {
    return hl.Low(h1.Next(370.0f) + h2.Next(466.0f), 1200.0f) * Adsr(t, 0.01f, 0.05f, 0.9f, 0.35f, 0.05f) * 0.06f;
  });
  MixInto(out, horn, Frames(seconds * 0.6f));
  // Applied after the cars and the horn are mixed in, so they sit in the same distance as the hum.
  AddRoom(out, 0.3f, 1.5f);
  return out;
}

}  // namespace snd
