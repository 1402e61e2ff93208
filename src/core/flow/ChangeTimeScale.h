#pragma once
// A marker component that cut-scene scenes carry; it has no behaviour of its own.
#include "platform/scene/Component.h"

namespace tolvar {

class ChangeTimeScale : public eng::Component {};

}  // namespace tolvar
