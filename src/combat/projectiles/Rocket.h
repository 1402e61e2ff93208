#pragma once
// Rockets and missiles. A rocket aimed at something leaves the launcher a little tilted and steers
// towards its aim point, exploding on whatever its ray meets or as soon as it starts to move away from
// the aim point; one aimed at nothing flies straight, spinning about its flight axis. A smoke trail
// follows it and is left behind to fade when it ends. At the end of its life it goes without a blast.
// A missile homes on its target itself while the target stays on a layer it follows (the hero and
// vehicles and destructibles) and never tests for a passed aim point. Both go back to the pool of their
// prefab when there is one and are destroyed otherwise (missiles have none).
#include <string>

#include "combat/projectiles/Projectile.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class Rocket : public Projectile {
 public:
  eng::Handle<eng::GameObject> trail;
  bool trailEnabled = false;
  bool homeTo = true;
  float distance = 500;  // the nearest the rocket has come to its aim point

  void InitializeSpecific() override;
  void Destroy() override;
  // The blast at the rocket's position, then the end of the flight.
  void Explode();

 protected:
  void Update() override;
  // The trail's template under "Effects/".
  virtual std::string TrailPrefab() const { return "RocketTrail"; }
  virtual bool WillHome() const { return projectileData.target.get() != nullptr; }
  // Moves the aim point with a homing target (rockets keep theirs).
  virtual void TrackTarget() {}
  // Whether the flight, now that far from its aim point, has passed it (and so must explode).
  virtual bool PassedAim(float newDistance);
  // How long the detached trail lingers before it goes.
  virtual float TrailLinger() const { return 3.0f; }
  // A rocket taken back by its pool in mid-flight (the pool ran dry) lets its trail go too.
  void OnDestroy() override;
  void AttachTrail();
  // Leaves the trail where it is to fade, under "Effects" (made if missing when makeHolder is set).
  void ReleaseTrail(bool makeHolder);
};

class Missile : public Rocket {
 protected:
  std::string TrailPrefab() const override { return "MissileTrail"; }
  bool WillHome() const override;
  void TrackTarget() override;
  bool PassedAim(float) override { return false; }
  float TrailLinger() const override { return 2.0f; }
};

}  // namespace tolvar
