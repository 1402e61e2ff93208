#pragma once
// The point sounds are heard from: the most recently enabled listener on an active object.
#include "platform/scene/Component.h"

namespace eng {

class AudioSystem;

class AudioListener : public Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

}  // namespace eng
