#pragma once
// Watches a one-shot effect (an impact, an explosion): its particle systems stop looping, and once none
// of them plays or shows a particle any more the object goes back to the pool it came from (or away,
// when it came from no pool).
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class ParticleSystem;
}

namespace tolvar {

class DestroyOnParticlesDone : public eng::Component {
 public:
  std::string prefab;  // the pool the object goes back to
  std::vector<eng::Handle<eng::ParticleSystem>> systems;

  // Remembers the pool and takes every particle system below the object, inactive ones too.
  void Initialize(const std::string& poolName);

 protected:
  void Update() override;
};

}  // namespace tolvar
