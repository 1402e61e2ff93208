#pragma once
// Makes the damage spheres of blasts and hands each object they reach to what can be hurt there.
#include <set>
#include <string>

#include "combat/projectiles/HitData.h"
#include "combat/projectiles/ProjectileData.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class AreaDamage;

class AreaDamageManager {
 public:
  AreaDamageManager() = delete;

  inline static int areaDamageCounter = 0;  // names the blast objects "AreaDamage" + number

  // At level start: the holder "Effects" (made if missing).
  static void Initialize();

  // A blast sphere of the set (the shared "AreaDamage" entry) at the point, credited to the sender
  // (whose own vehicle it spares). A set missing from the data is logged once and makes nothing.
  static ::tolvar::AreaDamage* AddAreaDamage(const std::string& set, eng::Vector3 position,
                                             eng::Handle<eng::GameObject> sender = {});

  // Hands one reached object the blast's damage, by the object's layer: figures ("Tolvar",
  // "Enemies") and destructibles ("Buildings", "Destructibles") on the object itself; on "Vehicles"
  // the first object up the parents that can be damaged, unless the sender is met first. Other layers
  // take nothing. No impact is shown.
  static void AreaDamage(const ProjectileData& projectileData, const HitData& hitData);

  // Logs an error about a missing data entry once per entry until the next Reset.
  static void ReportMissing(const std::string& entry, const std::string& message);

  static eng::GameObject* areaDamageHolder() { return areaDamageHolder_.get(); }
  static void Reset();

 private:
  inline static eng::Handle<eng::GameObject> areaDamageHolder_;
  inline static std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace tolvar
