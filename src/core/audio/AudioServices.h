#pragma once
// Hooks the audio manager into the game: its component types and the factory start-up uses to make it.
namespace eng {
class TypeRegistry;
}

namespace tolvar {

// The components the audio manager puts on "GameAudio".
void RegisterAudioManagerTypes(eng::TypeRegistry& registry);

// Registers those types and installs the audio manager's factory in Scripts::Factories(), so that
// Scripts::Initialize makes Scripts::audioManager.
void InstallAudioServices();

}  // namespace tolvar
