#pragma once
// The engine's sound: the mixer, the output device (or none when headless) and the clip cache, with
// the AudioSource and AudioListener components. Once per frame, after the cameras moved, it brings
// every source and the listener to where their objects stand and, headless, moves the mixer on by
// the frame's real time, so that sounds start, loop and end on time without a device.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Object.h"

namespace eng {

class AudioListener;
class AudioSource;
class Engine;

// Registers AudioSource and AudioListener with the type registry (the AudioSystem does this too).
void RegisterAudioTypes();

class AudioSystem : public EngineSystem {
 public:
  // `output` Device opens the sound card (falling back to SDL's dummy driver), Headless opens nothing.
  AudioSystem(std::filesystem::path assetsRoot, AudioOutput output, int maxVoices = AudioMixer::kDefaultMaxVoices);
  ~AudioSystem() override;

  // The engine's audio system, added on first use: headless when the engine is, with its assets root.
  static AudioSystem& Install(Engine& engine);

  AudioMixer& mixer() { return mixer_; }
  AudioDevice& device() { return device_; }
  AudioClipLibrary& clips() { return clips_; }
  // The listener in use, or nullptr (sounds are then heard from the origin, looking along Z).
  AudioListener* listener() const;
  // Overall volume of everything heard (the listener's volume).
  void SetMasterVolume(float volume) { mixer_.SetMasterVolume(volume); }
  float masterVolume() const { return mixer_.MasterVolume(); }

  void LateFrame(Engine& engine) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);

  AudioMixer mixer_;
  AudioDevice device_;
  AudioClipLibrary clips_;
  struct SourceEntry {
    Handle<AudioSource> source;
    AudioVoiceId voice;  // kept beside the handle: a destroyed source is silenced before its OnDisable
  };
  std::vector<SourceEntry> sources_;
  std::vector<Handle<AudioListener>> listeners_;  // the last one is in use
  Vector3 lastListenerPosition_;
  bool hasListenerPosition_ = false;
};

}  // namespace eng
