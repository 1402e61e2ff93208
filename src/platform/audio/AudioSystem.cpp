/*
 * Ties scene objects to the mixer. Sources and listeners register themselves when enabled and are
 * held by handle, so a destroyed object reads as null instead of dangling. Each LateFrame places
 * the listener first, drops dead sources, then syncs the remaining ones, deriving velocities from
 * the positions stored the frame before.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {

// A jump faster than this between two frames is a teleport, not movement: no Doppler shift for it.
constexpr float kTeleportSpeed = 200.0f;

// Gives zero without an earlier position or elapsed time, which also avoids a division by zero.
// With dt 0.02, a move of 1 unit gives 50 units per second and is kept, while a move of 5 gives
// 250 and counts as a teleport.
Vector3 VelocityOf(Vector3 now, Vector3 before, bool hasBefore, float dt) {
  if (!hasBefore || dt <= 0.0f) return {};
  Vector3 v = (now - before) / dt;
  return v.Magnitude() > kTeleportSpeed ? Vector3{} : v;
}

}  // namespace

void RegisterAudioTypes() {
  TypeRegistry& reg = TypeRegistry::Get();
  reg.RegisterEnum<AudioRolloffMode>(
      "AudioRolloffMode", {{"Logarithmic", AudioRolloffMode::Logarithmic}, {"Linear", AudioRolloffMode::Linear}});
  reg.RegisterComponent<AudioSource>("AudioSource", [](auto& b) {
    b.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("loopCount", &AudioSource::loopCount)
        .Field("mute", &AudioSource::mute)
        .Field("priority", &AudioSource::priority)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("spread", &AudioSource::spread)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
  });
  reg.RegisterComponent<AudioListener>("AudioListener");
}

AudioSystem::AudioSystem(std::filesystem::path assetsRoot, AudioOutput output, int maxVoices)
    : mixer_(AudioDevice::kSampleRate, maxVoices), device_(mixer_), clips_(std::move(assetsRoot)) {
  RegisterAudioTypes();
  if (output == AudioOutput::Device) {
    device_.Open();
  } else {
    device_.OpenHeadless();
  }
}

// Closed before any member is destroyed, while the mixer the device was built on still exists.
AudioSystem::~AudioSystem() { device_.Close(); }

AudioSystem& AudioSystem::Install(Engine& engine) {
  // A repeated call returns the system already added, and its output choice stands.
  if (auto* existing = engine.GetSystem<AudioSystem>()) return *existing;
  return engine.AddSystem<AudioSystem>(engine.options().assets,
                                       engine.options().headless ? AudioOutput::Headless : AudioOutput::Device);
}

AudioListener* AudioSystem::listener() const {
  // Searched from the newest back, so when the last listener is disabled or destroyed the one
  // before it takes over.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    if (AudioListener* l = it->get()) return l;
  }
  return nullptr;
}

void AudioSystem::Register(AudioSource& source) {
  if (!source.voice_) source.voice_ = mixer_.CreateVoice();
  // Without this, a source moved while disabled would get a false velocity on its first frame.
  source.hasLastPosition_ = false;
  sources_.push_back({&source, source.voice_});
}

void AudioSystem::Unregister(AudioSource& source) {
  // Matched by voice, since the handle may already be null when a destroyed source is disabled.
  // Other dead entries go in the same pass.
  std::erase_if(sources_, [&](const SourceEntry& e) { return e.voice == source.voice_ || !e.source; });
  mixer_.DestroyVoice(source.voice_);
  // An empty voice makes the next Register create a new one.
  source.voice_ = {};
}

void AudioSystem::Register(AudioListener& listener) {
  listeners_.emplace_back(&listener);
  // The stored position belongs to the previous listener; measuring from it would turn the switch
  // into movement.
  hasListenerPosition_ = false;
}

void AudioSystem::Unregister(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Handle<AudioListener>& h) { return h.get() == &listener || !h; });
  hasListenerPosition_ = false;
}

void AudioSystem::LateFrame(Engine& engine) {
  // Unscaled time, so velocities and headless playback do not follow the game's time scale.
  const float dt = engine.time().unscaledDeltaTime();
  if (AudioListener* l = listener()) {
    Vector3 position = l->transform().position();
    Vector3 velocity = VelocityOf(position, lastListenerPosition_, hasListenerPosition_, dt);
    mixer_.SetListener(position, l->transform().rotation(), velocity);
    lastListenerPosition_ = position;
    hasListenerPosition_ = true;
  } else {
    mixer_.SetListener({}, Quaternion::Identity());
  }
  // Has to run before the loop below, which dereferences each handle unchecked.
  std::erase_if(sources_, [&](const SourceEntry& e) {
    if (e.source) return false;
    mixer_.Stop(e.voice);  // destroyed this frame; its voice is freed when it is disabled
    return true;
  });
  for (const SourceEntry& e : sources_) {
    AudioSource& s = *e.source;
    Vector3 position = s.transform().position();
    s.Sync(VelocityOf(position, s.lastPosition_, s.hasLastPosition_, dt));
    s.lastPosition_ = position;
    s.hasLastPosition_ = true;
  }
  // Comes after the syncs, so a headless step already uses this frame's settings.
  if (device_.Output() != AudioOutput::Device) mixer_.Advance(dt);
}

}  // namespace eng
