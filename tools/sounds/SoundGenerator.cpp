// Writes every sound of the game under <assets>/Audio as 16-bit mono WAV at 22050 Hz:
//   tolvar_sounds <assets folder> [--seed N] [--only TEXT]
// The same seed gives the same files. Effects peak at -3 dBFS; loops are seamless and start on a
// rising zero crossing. A table of lengths and levels is printed for checking by eye.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Effects.h"
#include "Music.h"

using namespace snd;
namespace fs = std::filesystem;

namespace {

// What Finish has to do to a raw rendering. OneShot is cleaned, trimmed and faded at both ends.
// Loop comes in longer than its loop and has the surplus folded into its start. CircularLoop
// already wraps by itself, so its length is kept and it is merely rotated. main also holds both
// loop kinds to a limit on the step from last sample to first.
enum class Kind { OneShot, Loop, CircularLoop };

// One row of the catalogue that AllClips builds and main renders. The path is the output name and
// also feeds the random seeds, so renaming a clip changes how it sounds.
struct Clip {
  std::string path;  // under Audio/, without extension
  Kind kind;
  // Zero for the other kinds, as Finish reads it for Loop alone.
  float loopSeconds;  // for Loop
  // Takes both sources of randomness so that effects and music fit one type: the helpers in
  // AllClips pass on the one their generator needs and drop the other.
  std::function<Buffer(Rng&, uint64_t)> make;
};

constexpr float kPeakDb = -3.0f;

// Writes the 44-byte header and then the samples. Numbers go out in the machine's own byte order
// and WAV is little-endian, so this relies on a little-endian host.
void WriteWav(const fs::path& file, const Buffer& samples) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts what follows its own field: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data chunk's header make 36, plus the samples.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format chunk holds 16 bytes: format 1 (plain PCM), one channel, the sample rate, bytes per
  // second (22050 * 2 = 44100), bytes per frame and bits per sample. A change to stereo or another
  // depth has to touch the last four together, and the data size too.
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (float s : samples) {
    float c = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps both signs in range: 1.0 gives 32767 and -1.0 gives -32767. The clamp
    // above matters because a larger value would wrap round in the cast and click.
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
}

// Turns a raw rendering into what is written. Normalize comes last because the filter, the
// crossfade and the fades can all change the peak.
Buffer Finish(Buffer b, Kind kind, float loopSeconds) {
  switch (kind) {
    case Kind::OneShot:
      // The order matters. An offset left in the signal could hold the tail above TrimTail's
      // limit, so it goes first. The fades come after the trim because the trim decides where the
      // end is. The 15 ms fade-out covers the 10 ms of air TrimTail may leave and about 5 ms
      // before it.
      RemoveDc(b);
      TrimTail(b);
      FadeEdges(b, 0.002f, 0.015f);
      break;
    case Kind::Loop:
      // The rendering must be at least loopSeconds long, since CrossfadeLoop copies that many
      // frames from it unchecked. Whatever is longer becomes the overlap: 2.5 s rendered for a 2 s
      // loop blends the last 0.5 s into the first 0.5 s. Loops skip RemoveDc, whose filter starts
      // from rest and would treat the start unlike the end, opening a seam.
      b = CrossfadeLoop(b, Frames(loopSeconds));
      RotateToZeroCrossing(b);
      break;
    case Kind::CircularLoop:
      // Music: just ahead of the downbeat, where the last bar's tail is quiet.
      RotateToZeroCrossing(b, 0.06f, 0.002f);
      break;
  }
  // A silent buffer has no peak to scale by and comes back as it is.
  Normalize(b, kPeakDb);
  return b;
}

// Lists the clips in the order they are rendered and printed. That order has no effect on the
// sound, as main seeds each clip from its own path. Paths must be unique, or the later clip
// overwrites the earlier file.
std::vector<Clip> AllClips() {
  std::vector<Clip> clips;
  // For effects: hands on the clip's random stream and drops the song seed.
  auto one = [&](std::string path, std::function<Buffer(Rng&)> f) {
    clips.push_back({std::move(path), Kind::OneShot, 0.0f, [f](Rng& r, uint64_t) { return f(r); }});
  };
  // For composed music and jingles: hands on the song seed and drops the random stream. The kind
  // is a parameter because jingles are one-shots while the music wraps.
  auto song = [&](std::string path, Kind kind, std::function<Buffer(uint64_t)> f) {
    clips.push_back({std::move(path), kind, 0.0f, [f](Rng&, uint64_t seed) { return f(seed); }});
  };
  // The same seconds go to the generator and into the clip, so the length aimed at and the length
  // Finish cuts to cannot drift apart. The generator has to return some extra beyond it, or there
  // is nothing to crossfade.
  auto loop = [&](std::string path, float seconds, std::function<Buffer(Rng&, float)> f) {
    clips.push_back({std::move(path), Kind::Loop, seconds, [f, seconds](Rng& r, uint64_t) { return f(r, seconds); }});
  };
  const std::string ui = "SFX/Interface/";

  // Menus and buttons.
  one(ui + "Select", [](Rng& r) { return UiBlip(r, 900, 1350, 0.1f, 1.0f); });
  one(ui + "Back", [](Rng& r) { return UiBlip(r, 1000, 620, 0.12f, 0.7f); });
  one(ui + "Submit", [](Rng& r) { return UiNotes(r, {660, 990}, 0.07f, Wave::Square); });
  one(ui + "RollOver", [](Rng& r) { return UiTick(r, 2300); });
  one(ui + "Toggle", [](Rng& r) { return UiTick(r, 1500); });
  one(ui + "Quit", [](Rng& r) { return UiNotes(r, {880, 660, 440}, 0.08f, Wave::Triangle); });
  one(ui + "Retry", [](Rng& r) { return UiSweep(r, 400, 1200, 0.25f); });
  one(ui + "StartGame", [](Rng& r) {
    // GoHit gets a fixed seed here, so this hit stays the same whatever --seed says.
    Buffer sweep = UiSweep(r, 200, 1600, 0.5f), whoosh = Whoosh(r, 400, 3000, 0.5f), hit = GoHit(99);
    Buffer out = Make(1.8f);
    MixInto(out, sweep, 0, 0.6f);
    MixInto(out, whoosh, 0, 0.5f);
    // The hit enters at 0.5 s, frame 11025 of 39690. MixInto drops what runs past the end, so at
    // most 1.3 s of it is kept; TrimTail later removes any silence left over.
    MixInto(out, hit, Frames(0.5f));
    return out;
  });
  one(ui + "Pause", [](Rng& r) { return UiNotes(r, {1047, 784}, 0.06f, Wave::Sine); });
  one(ui + "UnPause", [](Rng& r) { return UiNotes(r, {784, 1047}, 0.06f, Wave::Sine); });
  one(ui + "Buy", [](Rng& r) { return CashRegister(r); });
  one(ui + "BuyWeapon", [](Rng& r) { return GunCock(r, true); });
  one(ui + "Equip", [](Rng& r) { return MetalClicks(r, {3000, 2000}, 0.07f); });
  one(ui + "UnEquip", [](Rng& r) { return MetalClicks(r, {1600, 2400}, 0.07f); });
  one(ui + "Unavailable", [](Rng& r) { return Buzzer(r); });
  // Play.
  one(ui + "Hit", [](Rng& r) { return DamageThud(r); });
  // Pushed by hand because it wraps by itself yet needs the random stream, a pairing none of the
  // three helpers offers.
  clips.push_back({ui + "LowHealth", Kind::CircularLoop, 0.0f, [](Rng& r, uint64_t) { return Heartbeat(r, 0.8f); }});
  one(ui + "PickUpAmmo", [](Rng& r) { return MetalClicks(r, {2200, 1700, 2600}, 0.06f); });
  one(ui + "PickUpHeadshot", [](Rng& r) { return HeadshotDing(r); });
  one(ui + "Respawn", [](Rng& r) { return Shimmer(r, 0.8f); });
  one(ui + "VehicleExit", [](Rng& r) { return DoorClunk(r); });
  one(ui + "GadgetBulletTime", [](Rng& r) { return SlowDown(r); });
  one(ui + "GadgetCashMagnet", [](Rng& r) { return MagnetHum(r); });
  one(ui + "GadgetHolyPigeon", [](Rng& r) { return HolyChoir(r); });
  one(ui + "GadgetPainKiller", [](Rng& r) { return PillRattle(r); });
  // Pick-up notifications (the names the pick-up data refers to).
  one(ui + "PickUpCash", [](Rng& r) { return Coin(r); });
  one(ui + "PickUpHealth", [](Rng& r) { return WarmChime(r); });
  one(ui + "PickUpWeapon", [](Rng& r) { return GunCock(r, false); });
  one(ui + "PickUpGadget", [](Rng& r) { return Sparkle(r, 0.35f, 7); });
  one(ui + "PickUpValuable", [](Rng& r) { return Sparkle(r, 0.15f, 5); });
  // The seed is fixed, so this chime does not follow --seed, while the Unlocked clip below does.
  one(ui + "PickUpPackage", [](Rng&) { return UnlockedChime(7); });
  // Jingles and end screens.
  song(ui + "VictoryJingle", Kind::OneShot, VictoryJingle);
  song(ui + "DeathJingle", Kind::OneShot, DeathJingle);
  song(ui + "GetReadyJingle", Kind::OneShot, GetReadyJingle);
  // The same generator that ends StartGame, but seeded from this clip's path and --seed.
  song(ui + "Warning", Kind::OneShot, GoHit);
  song(ui + "Unlocked", Kind::OneShot, UnlockedChime);
  song(ui + "Results", Kind::OneShot, ResultsStinger);
  song(ui + "GameOver", Kind::OneShot, GameOverStinger);
  song(ui + "HighScore", Kind::OneShot, HighScoreJingle);
  song(ui + "Trophy", Kind::OneShot, TrophyJingle);
  song(ui + "Achievement", Kind::OneShot, AchievementChime);
  one(ui + "ScoreLarge", [](Rng& r) {
    Buffer out = Make(1.0f);
    // Five coins start 0.07 s apart, from 0 to 0.28 s. They share one random stream, each going on
    // where the last stopped. Overlaps simply add up and may pass full scale here, as Normalize
    // brings the sum back down.
    for (int i = 0; i < 5; ++i) {
      Buffer c = Coin(r);
      MixInto(out, c, Frames(0.07f * i), 0.8f);
    }
    return out;
  });

  // Weapons.
  const std::string w = "SFX/Weapons/";
  one(w + "Default", [](Rng& r) {
    // These fields must be named in the order the struct declares them. Every clip ends at the
    // same peak, so the values shape a gun's character and do not make its file louder than
    // another's.
    return Gunshot(r, {.body = 200,
                       .bodyDecay = 0.04f,
                       .crack = 0.8f,
                       .noiseCut = 5000,
                       .noiseDecay = 0.07f,
                       .boom = 0.2f,
                       .boomDecay = 0.15f,
                       .tail = 0.3f,
                       .seconds = 0.55f});
  });
  one(w + "DesertEagleFire", [](Rng& r) {
    return Gunshot(r, {.body = 150,
                       .bodyDecay = 0.05f,
                       .crack = 0.9f,
                       .noiseCut = 4500,
                       .noiseDecay = 0.1f,
                       .boom = 0.4f,
                       .boomDecay = 0.18f,
                       .tail = 0.35f,
                       .seconds = 0.75f});
  });
  one(w + "MagnumFire", [](Rng& r) {
    return Gunshot(r, {.body = 130,
                       .bodyDecay = 0.06f,
                       .crack = 1.0f,
                       .noiseCut = 4000,
                       .noiseDecay = 0.12f,
                       .boom = 0.6f,
                       .boomDecay = 0.22f,
                       .tail = 0.45f,
                       .seconds = 0.95f});
  });
  one(w + "RemingtonFire", [](Rng& r) { return Shotgun(r); });
  one(w + "AK47Fire", [](Rng& r) {
    return Gunshot(r, {.body = 170,
                       .bodyDecay = 0.035f,
                       .crack = 1.0f,
                       .noiseCut = 5500,
                       .noiseDecay = 0.06f,
                       .boom = 0.3f,
                       .boomDecay = 0.12f,
                       .tail = 0.25f,
                       .seconds = 0.45f});
  });
  one(w + "M4Fire", [](Rng& r) {
    return Gunshot(r, {.body = 190,
                       .bodyDecay = 0.03f,
                       .crack = 1.0f,
                       .noiseCut = 6000,
                       .noiseDecay = 0.05f,
                       .boom = 0.2f,
                       .boomDecay = 0.1f,
                       .tail = 0.2f,
                       .seconds = 0.4f});
  });
  one(w + "FiftyCaliberFire", [](Rng& r) {
    return Gunshot(r, {.body = 100,
                       .bodyDecay = 0.06f,
                       .crack = 0.9f,
                       .noiseCut = 3500,
                       .noiseDecay = 0.12f,
                       .boom = 0.9f,
                       .boomDecay = 0.25f,
                       .tail = 0.4f,
                       .seconds = 0.85f});
  });
  one(w + "TankShot", [](Rng& r) {
    return Gunshot(r, {.body = 60,
                       .bodyDecay = 0.15f,
                       .crack = 0.5f,
                       .noiseCut = 2000,
                       .noiseDecay = 0.35f,
                       .boom = 1.5f,
                       .boomDecay = 0.5f,
                       .tail = 0.6f,
                       .seconds = 2.0f});
  });
  one(w + "RpgFire", [](Rng& r) { return RocketLaunch(r, 1.0f); });
  one(w + "MissileTurretShot", [](Rng& r) { return RocketLaunch(r, 1.3f); });
  one(w + "MissileLaunch", [](Rng& r) { return RocketLaunch(r, 0.8f); });
  one(w + "BombDrop", [](Rng& r) { return BombWhistle(r); });
  one(w + "Empty", [](Rng& r) { return MetalClicks(r, {2800}, 0.05f); });
  one(w + "Reload", [](Rng& r) { return Reload(r); });
  one(w + "GrenadeThrow", [](Rng& r) { return Whoosh(r, 600, 1800, 0.3f); });
  loop(w + "Aim", 1.0f, ServoLoop);

  // Effects: explosions, impacts, fire, jetpack. Numbered variants are picked at random by name_count.
  const std::string e = "SFX/Effects/";
  // Variants share a generator and its settings and differ through their paths: the trailing
  // number changes the hash in Rng::FromName, so each gets its own random stream.
  for (int i = 1; i <= 3; ++i) one(e + "ExplosionSmall" + std::to_string(i), [](Rng& r) { return Explosion(r, 0.5f); });
  for (int i = 1; i <= 3; ++i) one(e + "Explosion" + std::to_string(i), [](Rng& r) { return Explosion(r, 1.0f); });
  for (int i = 1; i <= 2; ++i) one(e + "ExplosionLarge" + std::to_string(i), [](Rng& r) { return Explosion(r, 1.6f); });
  for (int i = 1; i <= 3; ++i) one(e + "Ricochet" + std::to_string(i), Ricochet);
  for (int i = 1; i <= 3; ++i) one(e + "BulletImpact" + std::to_string(i), BulletImpact);
  for (int i = 1; i <= 3; ++i) one(e + "BodyHit" + std::to_string(i), BodyHit);
  for (int i = 1; i <= 3; ++i) one(e + "MetalHit" + std::to_string(i), MetalHit);
  for (int i = 1; i <= 2; ++i) one(e + "GlassBreak" + std::to_string(i), GlassBreak);
  for (int i = 1; i <= 3; ++i) one(e + "CarCrash" + std::to_string(i), CarCrash);
  one(e + "GrenadeThrow", [](Rng& r) { return Whoosh(r, 700, 2000, 0.28f); });
  loop(e + "FireLoop", 3.0f, FireLoop);
  one(e + "JetPackIgnition", JetIgnition);
  loop(e + "JetPackThrust", 2.0f, JetThrustLoop);
  one(e + "JetPackOff", JetOff);

  // Vehicles: engine loops (the game raises their pitch with speed), rotors, jet, tracks, tyres.
  const std::string v = "SFX/Vehicles/";
  loop(v + "CarStationair", 2.0f, [](Rng& r, float s) { return EngineLoop(r, s, 28, 0.3f, 0.3f); });
  loop(v + "CarDriving", 2.0f, [](Rng& r, float s) { return EngineLoop(r, s, 45, 0.6f, 0.4f); });
  // The cars' sound sets: idling, and driving at middle revs (the game raises the driving loop's pitch
  // with the revs up to five times, so its harmonics stop at 2 kHz).
  loop(v + "SportsCarStationair", 3.0f, [](Rng& r, float s) { return CarEngineLoop(r, s, 30, 0.6f, 0.25f); });
  loop(v + "SportsCarDriving", 3.0f, [](Rng& r, float s) { return CarEngineLoop(r, s, 52, 0.75f, 0.3f); });
  loop(v + "BusStationair", 3.0f, [](Rng& r, float s) { return CarEngineLoop(r, s, 19, 0.3f, 0.55f); });
  loop(v + "BusDriving", 3.0f, [](Rng& r, float s) { return CarEngineLoop(r, s, 30, 0.45f, 0.6f); });
  loop(v + "TruckStationair", 3.0f, [](Rng& r, float s) { return CarEngineLoop(r, s, 16, 0.25f, 0.7f); });
  loop(v + "TruckDriving", 3.0f, [](Rng& r, float s) { return CarEngineLoop(r, s, 26, 0.4f, 0.75f); });
  loop(v + "TankDriving", 2.0f, [](Rng& r, float s) { return TankLoop(r, s, 30, 9); });
  loop(v + "TankLoop", 2.0f, [](Rng& r, float s) { return TankLoop(r, s, 24, 7); });
  loop(v + "HelicopterLoop", 2.0f, [](Rng& r, float s) { return RotorLoop(r, s, 6.0f, 0.0f); });
  loop(v + "HeavyHelicopterLoop", 2.0f, [](Rng& r, float s) { return RotorLoop(r, s, 4.5f, 1.0f); });
  loop(v + "F22Loop", 3.0f, JetLoop);
  loop(v + "Brake", 1.5f, TyreScreechLoop);

  // Characters.
  const std::string c = "SFX/Characters/";
  for (int i = 1; i <= 4; ++i) {
    // Spreads the four variants in pitch: 0.94, 1.00, 1.06 and 1.12. TolvarHit1 thus starts at 140
    // * 0.94 = 131.6 and TolvarHit4 at 156.8.
    float p = 1.0f + 0.06f * (i - 2);
    one(c + "Tolvar/TolvarHit" + std::to_string(i),
        [p](Rng& r) { return Voice(r, 140 * p, 105 * p, 0.22f + 0.02f * p, Vowel::Uh, Vowel::U, 0.3f, 0.2f); });
    one(c + "Tolvar/TolvarDeath" + std::to_string(i),
        [p](Rng& r) { return Voice(r, 155 * p, 80 * p, 0.8f + 0.1f * p, Vowel::A, Vowel::O, 0.4f, 0.5f); });
    one(c + "Tolvar/Footstep" + std::to_string(i), Footstep);
    // Variants 3 and 4 take the higher enemy voice, 1 and 2 the lower one.
    bool high = i > 2;
    one(c + "Enemies/EnemyHit" + std::to_string(i), [p, high](Rng& r) {
      return high ? Voice(r, 240 * p, 195 * p, 0.22f, Vowel::E, Vowel::Uh, 0.35f, 0.15f)
                  : Voice(r, 115 * p, 85 * p, 0.25f, Vowel::Uh, Vowel::O, 0.3f, 0.3f);
    });
  }
  // Enemies die with a long falling groan; civilians scream, each variant its own voice (one low, three high).
  for (int i = 1; i <= 4; ++i) {
    // A slightly wider spread than above: 0.93, 1.00, 1.07 and 1.14. Odd variants open on A and
    // even ones on O, so neighbours differ in vowel as well as pitch.
    float p = 1.0f + 0.07f * (i - 2);
    one(c + "Enemies/EnemyDeath" + std::to_string(i), [p, i](Rng& r) {
      return Voice(r, 130 * p, 70 * p, 0.75f + 0.05f * i, i % 2 ? Vowel::A : Vowel::O, Vowel::Uh, 0.35f, 0.45f);
    });
    const bool low = i <= 1;
    // Gives 230 for the first variant, then 380, 425 and 470 for the others.
    const float f0 = low ? 210.0f + 20.0f * i : 380.0f + 45.0f * (i - 2);
    one(c + "Civilians/CivilianScream" + std::to_string(i), [f0, i](Rng& r) {
      Buffer scream = Voice(r, f0, f0 * 1.25f, 0.55f + 0.08f * i, i % 2 ? Vowel::A : Vowel::E, Vowel::A, 0.25f, 0.2f);
      Buffer tail = Voice(r, f0 * 1.2f, f0 * 0.8f, 0.35f, Vowel::A, Vowel::Uh, 0.35f, 0.15f);
      const size_t at = scream.size() * 7 / 10;  // the breath breaks and the cry falls away
      // Makes room for the tail, as MixInto drops samples past the end. A scream of 10000 frames
      // with a tail of 7000 joins at 7000 and grows to 14000; both sound together from 7000 to
      // 10000. A tail shorter than the last three tenths would cut the scream off where the tail
      // ends.
      scream.resize(at + tail.size(), 0.0f);
      MixInto(scream, tail, static_cast<int>(at), 0.8f);
      return scream;
    });
  }
  one(c + "Tolvar/TolvarJump", [](Rng& r) {
    Buffer hup = Voice(r, 165, 185, 0.13f, Vowel::E, Vowel::Uh, 0.5f, 0.1f), cloth = Whoosh(r, 600, 1500, 0.2f);
    // Mixed into the voice's own buffer, so the clip keeps the voice's length and any cloth noise
    // beyond it is dropped.
    MixInto(hup, cloth, 0, 0.4f);
    return hup;
  });
  one(c + "Tolvar/TolvarLand", Landing);
  one(c + "Tolvar/TolvarSwitchWeapon", [](Rng& r) {
    Buffer clicks = MetalClicks(r, {2400, 1600}, 0.11f), cloth = Whoosh(r, 500, 1200, 0.18f);
    MixInto(clicks, cloth, 0, 0.5f);
    return clicks;
  });

  loop("SFX/Misc/AmbientTraffic", 12.0f, TrafficLoop);

  // These come back as complete loops, so no length is given and Finish keeps every sample.
  song("Music/MainTheme", Kind::CircularLoop, MainTheme);
  song("Music/GameMusic", Kind::CircularLoop, GameMusic);
  song("Music/Results", Kind::CircularLoop, ResultsMusic);
  song("Music/EndGame", Kind::CircularLoop, EndGameMusic);
  return clips;
}

}  // namespace

// Renders, finishes, measures and checks one clip at a time, and writes it if it passes. A bad
// clip is reported and skipped, leaving any earlier file of that name in place, and the rest still
// run. Returns 2 for missing arguments, 1 if any clip failed and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <assets folder> [--seed N] [--only TEXT]\n", argv[0]);
    return 2;
  }
  fs::path assets = argv[1];
  uint64_t seed = 20261223;
  std::string only;
  // Options are read in pairs, so argv[i + 1] is there whenever it is used. A last option without
  // a value and pairs with an unknown name are passed over silently.
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seed") == 0) seed = std::stoull(argv[i + 1]);
    if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
  }
  int failures = 0;
  double totalSeconds = 0;
  std::printf("%-44s %7s %8s %8s %9s %9s\n", "clip", "seconds", "peak dB", "rms dB", "first", "last");
  for (const Clip& clip : AllClips()) {
    // A case-sensitive match anywhere in the path: "Results" picks both SFX/Interface/Results and
    // Music/Results. As each clip has its own seeds, one rendered alone equals the one from a full
    // run.
    if (!only.empty() && clip.path.find(only) == std::string::npos) continue;
    Rng rng = Rng::FromName(clip.path, seed);
    // The path is mixed into the song seed too, so two clips made by one generator need not come
    // out alike.
    Buffer b = Finish(clip.make(rng, seed ^ std::hash<std::string>{}(clip.path)), clip.kind, clip.loopSeconds);
    // Needs its own test because comparisons with NaN are false: Peak steps over such samples and
    // the level check would let them by. An infinite sample has become NaN by now, as Normalize
    // scales by one over the peak.
    bool finite = std::all_of(b.begin(), b.end(), [](float s) { return std::isfinite(s); });
    // The floor keeps the logarithm finite; pure silence prints as -180 dB.
    float peakDb = 20.0f * std::log10(std::max(Peak(b), 1e-9f));
    float rmsDb = 20.0f * std::log10(std::max(Rms(b), 1e-9f));
    float seconds = static_cast<float>(b.size()) / kRate;
    double mean = 0.0;
    for (float x : b) mean += x;
    // Needs at least one sample, as do front() and back() below. For one-shots TrimTail sees to
    // that, even if the rendering is empty.
    mean /= static_cast<double>(b.size());
    // A loop's wrap (last sample to first) must be no bigger a step than the sound's own steps.
    std::vector<float> steps;
    for (size_t i = 1; i < b.size(); ++i) steps.push_back(std::fabs(b[i] - b[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile rather than the largest step, so a few sharp jumps inside the loop
    // cannot excuse a click at the seam. A 2 s loop has 44099 steps and takes the one at index
    // 43658.
    float typicalStep = steps.empty() ? 0.0f : steps[steps.size() * 99 / 100];
    float wrapStep = std::fabs(b.front() - b.back());
    bool seamOk = clip.kind == Kind::OneShot || wrapStep <= typicalStep;
    totalSeconds += seconds;
    std::printf("%-44s %7.2f %8.2f %8.2f %9.5f %9.5f%s\n", clip.path.c_str(), seconds, peakDb, rmsDb, b.front(),
                b.back(), clip.kind == Kind::OneShot ? "" : "  loop");
    // Besides bad numbers and the seam, this rejects a peak over the target, a clip under 20 ms
    // (441 frames) and an average more than 0.01 away from zero, which means a leftover offset.
    if (!finite || peakDb > kPeakDb + 0.1f || seconds < 0.02f || std::fabs(mean) > 0.01 || !seamOk) {
      std::fprintf(stderr, "bad clip %s (mean %.4f, wrap %.5f, typical %.5f)\n", clip.path.c_str(), mean, wrapStep,
                   typicalStep);
      ++failures;
      continue;
    }
    WriteWav(assets / "Audio" / (clip.path + ".wav"), b);
  }
  // Counts rejected clips too, but not those filtered out by --only. Two bytes per sample make 100
  // s about 4.4 MB.
  std::printf("total %.1f s, about %.1f MB\n", totalSeconds, totalSeconds * kRate * 2 / 1e6);
  return failures == 0 ? 0 : 1;
}
