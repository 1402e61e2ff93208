#pragma once
// What the bodies of the city's computer-driven figures share: their capsule and layer at set-up, and,
// after each has played its own death, a strong hit throwing the figure as one pushed body and the
// dead leaving their spawners and pick-ups where they fell, going 1.5 s later and being reported as a
// destroyed target.
#include "combat/characters/Character.h"
#include "combat/projectiles/ProjectileData.h"

namespace tolvar {

// Seconds a body lies before it goes.
inline constexpr float kNpcBodyLifetime = 1.5f;
// Kilograms of a body thrown by a strong hit: heavy enough that the push staggers it back and topples
// it, where a light box would be flung into the air spinning.
inline constexpr float kThrownBodyMass = 30.0f;

// The capsule of an enemy or a civilian, and the whole figure on the layer "Enemies" that shots and
// aiming take for people.
void ShapeCityFigure(Character& figure);

// True when the killing shot was strong enough to throw the figure instead of playing a death.
bool ThrowsTheBody(const ProjectileData& shot);
// Turns the figure towards the shot, gives it a box and a rigid body and pushes it as the shot went.
void ThrowAsOneBody(Character& figure, const ProjectileData& shot);
// Starts the figure's spawners and drops its pick-ups where it lies, destroys the body after
// kNpcBodyLifetime and reports the kill.
void ReleaseRemains(Character& figure);

}  // namespace tolvar
