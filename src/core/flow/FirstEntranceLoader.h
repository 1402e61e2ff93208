#pragma once
// On a player's very first visit (no mission beyond the first unlocked and no "First_Entrance"
// preference) goes straight into mission 1, through its cut-scene when it has one, instead of the
// menu. Every visit marks the preference, so this happens once.
#include "platform/scene/Component.h"

namespace tolvar {

class FirstEntranceLoader : public eng::Component {
 public:
  inline static const char* const kPreference = "First_Entrance";

  static bool IsFirstEntrance();

 protected:
  void Start() override;
};

}  // namespace tolvar
