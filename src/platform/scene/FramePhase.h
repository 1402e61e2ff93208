#pragma once
// The per-frame callback phases of components. A component class takes part in a phase when it
// overrides that phase's hook; the engine keeps one list of such components per phase.
#include <array>
#include <cstddef>
#include <cstdint>

namespace eng {

enum class FramePhase : uint8_t { Update, PhysicsStep, LateUpdate };

inline constexpr std::array<FramePhase, 3> kFramePhases = {FramePhase::Update, FramePhase::PhysicsStep,
                                                           FramePhase::LateUpdate};

constexpr size_t PhaseSlot(FramePhase phase) { return static_cast<size_t>(phase); }
// The phase's bit in a class's phase mask.
constexpr uint32_t PhaseBit(FramePhase phase) { return 1u << static_cast<uint32_t>(phase); }
// The hook's name, as logged with an exception it threw.
constexpr const char* PhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Update: return "Update";
    case FramePhase::PhysicsStep: return "PhysicsStep";
    case FramePhase::LateUpdate: return "LateUpdate";
  }
  return "?";
}

// One value per phase.
template <class T>
class PerPhase {
 public:
  T& operator[](FramePhase phase) { return values_[PhaseSlot(phase)]; }
  const T& operator[](FramePhase phase) const { return values_[PhaseSlot(phase)]; }
  auto begin() { return values_.begin(); }
  auto end() { return values_.end(); }

 private:
  std::array<T, kFramePhases.size()> values_{};
};

}  // namespace eng
