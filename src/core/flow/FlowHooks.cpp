/*
 * Holds the single FlowHooks instance, built on the first Get.
 */
#include "core/flow/FlowHooks.h"

namespace tolvar {

FlowHooks& FlowHooks::Get() {
  static FlowHooks hooks;
  return hooks;
}

}  // namespace tolvar
