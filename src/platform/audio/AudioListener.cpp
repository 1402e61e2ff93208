/*
 * Registers the listener with the engine's audio system while enabled, and remembers that system
 * for the matching unregister.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

void AudioListener::OnEnable() {
  system_ = engine().GetSystem<AudioSystem>();
  if (system_) system_->Register(*this);
}

void AudioListener::OnDisable() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

}  // namespace eng
