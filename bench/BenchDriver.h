#pragma once
// A driver that exists only in the benchmarks: throttle for four seconds, then reverse for four,
// steering back and forth the while, so that a driven car keeps moving about its street.
#include <cmath>

#include "platform/scene/TypeRegistry.h"
#include "vehicles/VehicleInputController.h"

namespace benchsupport {

class BenchDriver : public tolvar::VehicleInputController {
 public:
  float phase = 0;

  static void Register(eng::TypeRegistry& registry) {
    if (registry.Find<BenchDriver>()) return;
    registry.RegisterComponent<BenchDriver>(
        "BenchDriver", [](eng::ClassBuilder<BenchDriver>& b) { b.Base<tolvar::VehicleInputController>(); });
  }

 protected:
  void Update() override {
    clock_ += engine().time().deltaTime();
    const float t = clock_ + phase;
    verAxis = std::fmod(t, 8.0f) < 4 ? 1.0f : -1.0f;
    horAxis = 0.3f * std::sin(t * 1.3f);
  }

 private:
  float clock_ = 0;
};

}  // namespace benchsupport
