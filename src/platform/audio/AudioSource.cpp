/*
 * Keeps one sound component in step with a mixer voice. Enabling registers with the audio system,
 * which assigns the voice that every later call addresses; disabling gives it back. Play and the
 * per-frame Sync both gather the public fields into one settings record, loading the clip on the
 * way if its path has changed.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"

namespace eng {

std::shared_ptr<const AudioClip> AudioSource::Clip() {
  if (clip != loadedPath_ && system_) {
    clip_ = clip.empty() ? nullptr : system_->clips().Load(clip);
    // Remembered even when the load yields nothing, so a bad path is tried once, not every frame.
    loadedPath_ = clip;
  }
  return clip_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clipData) {
  clip_ = std::move(clipData);
  clip = clip_ ? clip_->ResourcePath() : std::string();
  // Marks the path as loaded, so Clip() keeps this data instead of loading over it.
  loadedPath_ = clip;
}

AudioVoiceSettings AudioSource::VoiceSettings() {
  AudioVoiceSettings s;
  s.clip = Clip();
  s.volume = volume;
  s.pitch = pitch;
  s.loopCount = loop ? loopCount : 0;
  s.mute = mute;
  s.priority = priority;
  s.spatialBlend = spatialBlend;
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  s.rolloffMode = rolloffMode;
  s.dopplerLevel = dopplerLevel;
  s.spread = spread;
  s.position = transform().position();
  return s;
}

void AudioSource::Sync(Vector3 velocity) {
  if (!system_ || !voice_) return;
  AudioVoiceSettings s = VoiceSettings();
  s.velocity = velocity;
  system_->mixer().SetSettings(voice_, s);
}

void AudioSource::Play() {
  if (!system_ || !voice_) return;
  AudioVoiceSettings s = VoiceSettings();
  // The settings are replaced whole, so the velocity from the last Sync is carried over.
  s.velocity = system_->mixer().Settings(voice_).velocity;
  system_->mixer().SetSettings(voice_, s);
  system_->mixer().Play(voice_);
}

void AudioSource::Stop() {
  if (system_) system_->mixer().Stop(voice_);
}

void AudioSource::Pause() {
  if (system_) system_->mixer().Pause(voice_);
}

void AudioSource::UnPause() {
  if (system_) system_->mixer().UnPause(voice_);
}

bool AudioSource::isPlaying() const { return system_ && system_->mixer().IsPlaying(voice_); }

float AudioSource::time() const { return system_ ? system_->mixer().Time(voice_) : 0.0f; }

void AudioSource::SetTime(float seconds) {
  if (system_) system_->mixer().SetTime(voice_, seconds);
}

void AudioSource::OnEnable() {
  system_ = engine().GetSystem<AudioSystem>();
  if (!system_) return;
  // Must precede Play, which does nothing without a voice.
  system_->Register(*this);
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

}  // namespace eng
