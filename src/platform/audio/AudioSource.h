#pragma once
// A sound player on a scene object. Its fields are read when it plays and again once per frame, so
// changes to volume, pitch, mute and the 3D settings reach a playing sound within the frame. Its 3D
// position is its object's. It needs the AudioSystem (installed before the objects are enabled).
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/Component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  // Resource path of the clip without extension ("Audio/SFX/Interface/Select").
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  // With `loop` on: extra passes after the first, negative for endless.
  int loopCount = -1;
  bool mute = false;
  int priority = 128;         // 0 most important, 256 least
  float spatialBlend = 0.0f;  // 0 flat, 1 positional
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float dopplerLevel = 1.0f;
  float spread = 0.0f;
  bool playOnAwake = true;

  // The loaded clip (nullptr when `clip` names no readable file).
  std::shared_ptr<const AudioClip> Clip();
  // Sets the clip directly (and `clip` to its resource path).
  void SetClip(std::shared_ptr<const AudioClip> clipData);

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);
  // The mixer voice while enabled (invalid otherwise).
  AudioVoiceId voiceId() const { return voice_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioVoiceSettings VoiceSettings();
  // Pushes the fields and the object's position to the mixer; velocity in units per second.
  void Sync(Vector3 velocity);

  AudioSystem* system_ = nullptr;  // set while enabled; the system outlives every source
  AudioVoiceId voice_;
  std::shared_ptr<const AudioClip> clip_;
  std::string loadedPath_;
  Vector3 lastPosition_;
  bool hasLastPosition_ = false;
};

}  // namespace eng
