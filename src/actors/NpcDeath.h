#pragma once
// What the deaths of the city's computer-driven figures share, after each has played its own death:
// a strong hit throws the figure as one pushed body, and the dead leave their spawners and pick-ups
// where they fell, go 1.5 s later and are reported as a destroyed target.
#include "combat/characters/Character.h"
#include "combat/projectiles/ProjectileData.h"

namespace tolvar {

// Seconds a body lies before it goes.
inline constexpr float kNpcBodyLifetime = 1.5f;

// True when the killing shot was strong enough to throw the figure instead of playing a death.
bool ThrowsTheBody(const ProjectileData& shot);
// Turns the figure towards the shot, gives it a box and a rigid body and pushes it as the shot went.
void ThrowAsOneBody(Character& figure, const ProjectileData& shot);
// Starts the figure's spawners and drops its pick-ups where it lies, destroys the body after
// kNpcBodyLifetime and reports the kill.
void ReleaseRemains(Character& figure);

}  // namespace tolvar
