#pragma once
// Sound-effect recipes. One-shots return the whole sound; loop recipes return `seconds` plus a short
// overlap that the generator folds into the start (see CrossfadeLoop).
#include "Synth.h"

namespace snd {

constexpr float kLoopOverlap = 0.12f;

// Interface.
Buffer UiBlip(Rng& rng, float fromHz, float toHz, float seconds, float brightness);
Buffer UiTick(Rng& rng, float hz);
Buffer UiNotes(Rng& rng, const std::vector<float>& hz, float spacing, Wave wave);
Buffer UiSweep(Rng& rng, float fromHz, float toHz, float seconds);
Buffer CashRegister(Rng& rng);
Buffer GunCock(Rng& rng, bool withBell);
Buffer MetalClicks(Rng& rng, const std::vector<float>& hz, float spacing);
Buffer Buzzer(Rng& rng);
Buffer DamageThud(Rng& rng);
Buffer Heartbeat(Rng& rng, float seconds);  // circular
Buffer HeadshotDing(Rng& rng);
Buffer Shimmer(Rng& rng, float seconds);
Buffer DoorClunk(Rng& rng);
Buffer SlowDown(Rng& rng);
Buffer MagnetHum(Rng& rng);
Buffer HolyChoir(Rng& rng);
Buffer PillRattle(Rng& rng);
Buffer Coin(Rng& rng);
Buffer WarmChime(Rng& rng);
Buffer Sparkle(Rng& rng, float seconds, int pings);

// Weapons.
struct Gun {
  float body = 180;  // Hz of the body thump
  float bodyDecay = 0.05f;
  float crack = 0.8f;
  float noiseCut = 4500;  // opening cut-off of the blast noise
  float noiseDecay = 0.08f;
  float boom = 0.3f;  // low boom amount
  float boomDecay = 0.2f;
  float tail = 0.3f;  // room
  float seconds = 0.6f;
};
Buffer Gunshot(Rng& rng, const Gun& gun);
Buffer Shotgun(Rng& rng);
Buffer RocketLaunch(Rng& rng, float pitch);
Buffer BombWhistle(Rng& rng);
Buffer ServoLoop(Rng& rng, float seconds);
Buffer Reload(Rng& rng);

// Explosions and impacts.
Buffer Explosion(Rng& rng, float size);
Buffer Ricochet(Rng& rng);
Buffer BulletImpact(Rng& rng);
Buffer BodyHit(Rng& rng);
Buffer MetalHit(Rng& rng);
Buffer GlassBreak(Rng& rng);
Buffer CarCrash(Rng& rng);
Buffer Whoosh(Rng& rng, float fromHz, float toHz, float seconds);
Buffer FireLoop(Rng& rng, float seconds);
Buffer JetIgnition(Rng& rng);
Buffer JetThrustLoop(Rng& rng, float seconds);
Buffer JetOff(Rng& rng);

// Vehicles (loops).
Buffer EngineLoop(Rng& rng, float seconds, float firingHz, float brightness, float roughness);
// A car's engine, made for the game to raise its pitch with the revs (up to five times).
Buffer CarEngineLoop(Rng& rng, float seconds, float firingHz, float brightness, float roughness);
Buffer TankLoop(Rng& rng, float seconds, float firingHz, float clatterHz);
Buffer RotorLoop(Rng& rng, float seconds, float bladeHz, float depth);
Buffer JetLoop(Rng& rng, float seconds);
Buffer TyreScreechLoop(Rng& rng, float seconds);

// Characters.
enum class Vowel { A, O, U, E, Uh };
Buffer Voice(Rng& rng, float f0Start, float f0End, float seconds, Vowel from, Vowel to, float breath, float rasp);
Buffer Landing(Rng& rng);
Buffer Footstep(Rng& rng);

// Ambience (loop).
Buffer TrafficLoop(Rng& rng, float seconds);

}  // namespace snd
