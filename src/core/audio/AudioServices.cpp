/*
 * Registers the timer component under its name and hands start-up a factory, so the audio manager,
 * whose constructor needs a running engine, is built only when that factory is called.
 */
#include "core/audio/AudioServices.h"

#include <memory>

#include "core/audio/AudioManager.h"
#include "core/audio/AudioPlayerTimer.h"
#include "core/startup/Scripts.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace tolvar {

void RegisterAudioManagerTypes(eng::TypeRegistry& registry) {
  registry.RegisterComponent<AudioPlayerTimer>("AudioPlayerTimer");
}

void InstallAudioServices() {
  RegisterAudioManagerTypes(eng::TypeRegistry::Get());
  Scripts::Factories().audioManager = [] { return std::make_shared<AudioManager>(); };
}

}  // namespace tolvar
