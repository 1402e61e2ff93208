#pragma once
// The software mixer: voices playing clips, flat or placed in the world around one listener, mixed
// into interleaved stereo float. It owns no device: a device callback pulls Mix() from its thread,
// and without a device the game calls Advance() so that voices still start, loop and end on time.
// Every call locks the mixer, so the game thread and the device thread may use it at once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/base/Math.h"

namespace eng {

enum class AudioRolloffMode { Logarithmic, Linear };

// A voice's id; stays invalid for good once the voice is destroyed (ids are never reused).
struct AudioVoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 means none
  explicit operator bool() const { return generation != 0; }
  bool operator==(const AudioVoiceId&) const = default;
};

struct AudioVoiceSettings {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;  // playback rate; 2 is an octave up and twice as fast
  // Extra passes after the first: 0 plays once, n > 0 plays n + 1 times, negative repeats until stopped.
  int loopCount = 0;
  bool mute = false;           // a muted voice keeps its place in time but is silent
  int priority = 128;          // 0 is the most important; when the voice limit is reached the least important goes
  float spatialBlend = 0.0f;   // 0 flat, 1 fully positional
  float minDistance = 1.0f;    // full volume within this distance
  float maxDistance = 500.0f;  // no further attenuation beyond this distance
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float dopplerLevel = 1.0f;
  float spread = 0.0f;  // degrees; 0 keeps the full left/right placement, 180 and more centres the sound
  Vector3 position{};
  Vector3 velocity{};  // units per second, for the Doppler shift
};

class AudioMixer {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr int kDefaultMaxVoices = 32;
  static constexpr float kSpeedOfSound = 343.0f;

  explicit AudioMixer(int sampleRate = kDefaultSampleRate, int maxVoices = kDefaultMaxVoices);

  AudioVoiceId CreateVoice(const AudioVoiceSettings& settings = {});
  void DestroyVoice(AudioVoiceId id);
  bool IsValid(AudioVoiceId id) const;
  int VoiceCount() const;

  // Settings of an invalid id read as defaults and writes to it are ignored.
  AudioVoiceSettings Settings(AudioVoiceId id) const;
  // Changing the clip stops the voice.
  void SetSettings(AudioVoiceId id, const AudioVoiceSettings& settings);
  void SetPosition(AudioVoiceId id, Vector3 position, Vector3 velocity = {});
  void SetVolume(AudioVoiceId id, float volume);
  void SetPitch(AudioVoiceId id, float pitch);
  void SetMute(AudioVoiceId id, bool mute);

  // Starts from the beginning (also when already playing or paused); may be refused by the voice limit.
  void Play(AudioVoiceId id);
  void Stop(AudioVoiceId id);
  void Pause(AudioVoiceId id);
  void UnPause(AudioVoiceId id);
  bool IsPlaying(AudioVoiceId id) const;  // false while paused
  bool IsPaused(AudioVoiceId id) const;
  // Seconds into the clip (wraps on each loop).
  float Time(AudioVoiceId id) const;
  void SetTime(AudioVoiceId id, float seconds);
  // Passes completed and started again (0 during the first).
  int LoopsPlayed(AudioVoiceId id) const;

  void SetListener(Vector3 position, Quaternion rotation, Vector3 velocity = {});
  Vector3 ListenerPosition() const;
  void SetMasterVolume(float volume);
  float MasterVolume() const;
  void SetMaxVoices(int maxVoices);
  int MaxVoices() const;
  int PlayingCount() const;

  // Overwrites `frames` stereo frames (2 × frames floats) with the mix; output is soft-limited to (-1, 1).
  void Mix(float* out, int frames);
  // Moves every voice on by this much time without producing sound (the headless back end).
  void Advance(double seconds);
  // Time mixed or advanced so far.
  double MixedSeconds() const;
  int64_t MixedFrames() const;
  int SampleRate() const { return sampleRate_; }

  // Attenuation at a distance, in [0, 1]: 1 within minDistance; linear falls to 0 at maxDistance,
  // logarithmic (inverse distance) falls as minDistance / distance and holds from maxDistance on.
  static float DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);
  // Listener-relative left/right gains and Doppler pitch factor of a voice with these settings.
  struct Spatial {
    float left = 1.0f;
    float right = 1.0f;
    float doppler = 1.0f;
  };
  Spatial ComputeSpatial(const AudioVoiceSettings& settings) const;

 private:
  enum class State { Stopped, Playing, Paused };
  struct Voice {
    uint32_t generation = 0;
    bool alive = false;
    AudioVoiceSettings settings;
    State state = State::Stopped;
    double position = 0.0;  // in source frames
    int loopsLeft = 0;
    int loopsPlayed = 0;
    uint64_t startSerial = 0;
    bool fresh = true;  // no gains yet: start at the target instead of ramping
    float gainLeft = 0.0f, gainRight = 0.0f;
  };

  Voice* Find(AudioVoiceId id);
  const Voice* Find(AudioVoiceId id) const;
  Spatial SpatialLocked(const AudioVoiceSettings& s) const;
  void StartLocked(Voice& voice);
  void Render(float* out, int frames);
  void RenderVoice(Voice& voice, float* out, int frames);
  void AdvanceVoice(Voice& voice, int frames);
  double StepOf(const Voice& voice, float doppler) const;
  // Handles the end of the clip after the position moved; false when the voice stopped.
  bool WrapLocked(Voice& voice);

  mutable std::mutex mutex_;
  int sampleRate_;
  int maxVoices_;
  std::vector<Voice> voices_;
  std::vector<uint32_t> freeSlots_;
  uint64_t serial_ = 0;
  int64_t mixedFrames_ = 0;
  double advanceRemainder_ = 0.0;
  float masterVolume_ = 1.0f;
  Vector3 listenerPosition_;
  Quaternion listenerRotation_;
  Vector3 listenerVelocity_;
};

}  // namespace eng
