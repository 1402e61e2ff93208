/*
 * Keeps voices in reusable slots and turns the playing ones into stereo sound, or only moves them
 * through time. Control calls change a voice's state and settings under the mutex, and the next
 * block picks them up. Mix and Advance both go through Render, which either resamples and adds a
 * voice to the output or just steps its position; both paths share the same pitch, Doppler and
 * loop handling. Helpers such as Find, StartLocked, SpatialLocked and WrapLocked expect the mutex
 * to be held already, since it is not recursive.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Gain changes are spread over this many frames (about 5 ms) so that volume, pan and mute changes
// do not click.
constexpr int kRampFrames = 256;
// Above this level the output bends smoothly towards 1 instead of clipping.
constexpr float kLimitKnee = 0.8f;
uint32_t gGeneration = 0;

// Tanh has slope 1 at zero, so the curve leaves the knee without a corner. An input of 1.0 gives
// over = 1 and comes out at about 0.952, and louder input keeps approaching 1. The sign is put
// back at the end, so both halves of the wave bend alike.
float SoftLimit(float x) {
  float a = std::fabs(x);
  if (a <= kLimitKnee) return x;
  float over = (a - kLimitKnee) / (1.0f - kLimitKnee);
  float limited = kLimitKnee + (1.0f - kLimitKnee) * std::tanh(over);
  return x < 0 ? -limited : limited;
}

// 4-point, 3rd-order Hermite interpolation between x[1] and x[2]; exact at whole sample positions and
// much cleaner than linear when 22 kHz clips play at 48 kHz.
inline float Hermite(const float x[4], float t) {
  float c1 = 0.5f * (x[2] - x[0]);
  float c2 = x[0] - 2.5f * x[1] + 2.0f * x[2] - 0.5f * x[3];
  float c3 = 0.5f * (x[3] - x[0]) + 1.5f * (x[1] - x[2]);
  return ((c3 * t + c2) * t + c1) * t + x[1];
}

}  // namespace

// A rate of zero or less falls back to the default because step and time calculations divide by
// it. At least one voice is allowed, whatever the caller passes.
AudioMixer::AudioMixer(int sampleRate, int maxVoices)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate), maxVoices_(std::max(1, maxVoices)) {}

// Matches both slot and generation, so an old id does not reach a newer voice in the same slot.
// Use the returned pointer only while the lock is held: CreateVoice may grow the vector and move
// the voices.
AudioMixer::Voice* AudioMixer::Find(AudioVoiceId id) {
  if (!id || id.index >= voices_.size()) return nullptr;
  Voice& v = voices_[id.index];
  return v.alive && v.generation == id.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(AudioVoiceId id) const { return const_cast<AudioMixer*>(this)->Find(id); }

AudioVoiceId AudioMixer::CreateVoice(const AudioVoiceSettings& settings) {
  std::lock_guard lock(mutex_);
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(voices_.size());
    voices_.emplace_back();
  }
  Voice& v = voices_[index];
  v = Voice{};
  v.alive = true;
  v.generation = ++gGeneration;
  // Zero marks an empty id, so the counter skips it when it wraps around.
  if (gGeneration == 0) v.generation = ++gGeneration;
  v.settings = settings;
  return {index, v.generation};
}

void AudioMixer::DestroyVoice(AudioVoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    *v = Voice{};
    // The slot was reset just before, which drops its hold on the clip and clears the generation,
    // so the old id already fails in Find.
    freeSlots_.push_back(id.index);
  }
}

bool AudioMixer::IsValid(AudioVoiceId id) const {
  std::lock_guard lock(mutex_);
  return Find(id) != nullptr;
}

int AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  // Counts created voices, including stopped and paused ones; PlayingCount gives those in play.
  return static_cast<int>(voices_.size() - freeSlots_.size());
}

AudioVoiceSettings AudioMixer::Settings(AudioVoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? v->settings : AudioVoiceSettings{};
}

void AudioMixer::SetSettings(AudioVoiceId id, const AudioVoiceSettings& settings) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v) return;
  // The position is measured in frames of the old clip and means nothing in another one. With the
  // same clip a playing voice carries on and takes up the new values, except loopCount, which is
  // read only when the voice starts.
  if (v->settings.clip != settings.clip) {
    v->state = State::Stopped;
    v->position = 0.0;
  }
  v->settings = settings;
}

void AudioMixer::SetPosition(AudioVoiceId id, Vector3 position, Vector3 velocity) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->settings.position = position;
    v->settings.velocity = velocity;
  }
}

void AudioMixer::SetVolume(AudioVoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->settings.volume = volume;
}

void AudioMixer::SetPitch(AudioVoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->settings.pitch = pitch;
}

void AudioMixer::SetMute(AudioVoiceId id, bool mute) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->settings.mute = mute;
}

// Starts a voice if the limit allows, stopping at most one other to make room. With a limit of 2
// and two voices playing at priority 128, a new voice at 128 replaces the older of them, while one
// at 200 is refused and stays stopped. A voice without a clip, or with an empty one, does not
// start.
void AudioMixer::StartLocked(Voice& voice) {
  if (!voice.settings.clip || voice.settings.clip->Frames() == 0) {
    voice.state = State::Stopped;
    return;
  }
  // Restarting a playing voice must not use up a second place or make the voice its own victim.
  voice.state = State::Stopped;  // not counted while the limit is checked
  int playing = 0;
  Voice* victim = nullptr;
  for (Voice& other : voices_) {
    if (!other.alive || other.state != State::Playing) continue;
    ++playing;
    // The least important voice goes; among equals, the one started first.
    if (!victim || other.settings.priority > victim->settings.priority ||
        (other.settings.priority == victim->settings.priority && other.startSerial < victim->startSerial)) {
      victim = &other;
    }
  }
  if (playing >= maxVoices_) {
    if (victim && victim->settings.priority >= voice.settings.priority) {
      victim->state = State::Stopped;
      victim->position = 0.0;
    } else {
      return;  // every playing voice matters more than this one
    }
  }
  voice.state = State::Playing;
  voice.position = 0.0;
  voice.loopsLeft = voice.settings.loopCount;
  voice.loopsPlayed = 0;
  // The serial records start order, which breaks ties between equal priorities; a restart makes
  // the voice the newest again.
  voice.startSerial = ++serial_;
  voice.fresh = true;
}

void AudioMixer::Play(AudioVoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) StartLocked(*v);
}

void AudioMixer::Stop(AudioVoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) {
    v->state = State::Stopped;
    v->position = 0.0;
  }
}

void AudioMixer::Pause(AudioVoiceId id) {
  std::lock_guard lock(mutex_);
  // The position stays where it is, and a paused voice is not counted against the voice limit.
  if (Voice* v = Find(id); v && v->state == State::Playing) v->state = State::Paused;
}

void AudioMixer::UnPause(AudioVoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id); v && v->state == State::Paused) {
    v->state = State::Playing;
    // The voice comes back from silence, so its old gains are out of date and it begins directly
    // at the current ones.
    v->fresh = true;
  }
}

bool AudioMixer::IsPlaying(AudioVoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->state == State::Playing;
}

bool AudioMixer::IsPaused(AudioVoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->state == State::Paused;
}

float AudioMixer::Time(AudioVoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  if (!v || !v->settings.clip) return 0.0f;
  // Divides by the clip's own rate, not the mixer's: position 11025 in a 22050 Hz clip is 0.5
  // seconds.
  return static_cast<float>(v->position / v->settings.clip->SampleRate());
}

void AudioMixer::SetTime(AudioVoiceId id, float seconds) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(id);
  if (!v || !v->settings.clip) return;
  double frames = static_cast<double>(v->settings.clip->Frames());
  // Seeking past the end lands on the last frame, so a seek alone neither ends the voice nor
  // counts as a loop. Negative times go to the start, and an empty clip gives 0.
  v->position =
      std::clamp(static_cast<double>(seconds) * v->settings.clip->SampleRate(), 0.0, std::max(0.0, frames - 1));
}

int AudioMixer::LoopsPlayed(AudioVoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v ? v->loopsPlayed : 0;
}

void AudioMixer::SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) {
  std::lock_guard lock(mutex_);
  listenerPosition_ = position;
  listenerRotation_ = rotation;
  listenerVelocity_ = velocity;
}

Vector3 AudioMixer::ListenerPosition() const {
  std::lock_guard lock(mutex_);
  return listenerPosition_;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  masterVolume_ = std::max(0.0f, volume);
}

float AudioMixer::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return masterVolume_;
}

void AudioMixer::SetMaxVoices(int maxVoices) {
  std::lock_guard lock(mutex_);
  // Voices already playing are left alone; the limit is looked at when a voice is started.
  maxVoices_ = std::max(1, maxVoices);
}

int AudioMixer::MaxVoices() const {
  std::lock_guard lock(mutex_);
  return maxVoices_;
}

int AudioMixer::PlayingCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Voice& v : voices_) n += v.alive && v.state == State::Playing ? 1 : 0;
  return n;
}

double AudioMixer::MixedSeconds() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(mixedFrames_) / sampleRate_;
}

int64_t AudioMixer::MixedFrames() const {
  std::lock_guard lock(mutex_);
  return mixedFrames_;
}

float AudioMixer::DistanceGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
  // Keeps the division below away from zero when the minimum distance is zero or negative.
  minDistance = std::max(minDistance, 1e-4f);
  if (distance <= minDistance) return 1.0f;
  if (mode == AudioRolloffMode::Linear) {
    if (distance >= maxDistance || maxDistance <= minDistance) return 0.0f;
    // With a range of 1 to 11, distance 6 gives 1 - 5 / 10 = 0.5.
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
  }
  // Capping the distance holds the level from maxDistance on: with 1 and 500, distance 4 gives
  // 0.25, and anything past 500 stays at 0.002.
  float d = std::min(distance, std::max(maxDistance, minDistance));
  return mathf::Clamp01(minDistance / d);
}

AudioMixer::Spatial AudioMixer::ComputeSpatial(const AudioVoiceSettings& settings) const {
  std::lock_guard lock(mutex_);
  return SpatialLocked(settings);
}

// Works out gains and pitch from the listener's place and the voice's settings, with spatialBlend
// scaling distance loss, pan and Doppler together. A flat voice returns early with full level on
// both sides and unchanged pitch.
AudioMixer::Spatial AudioMixer::SpatialLocked(const AudioVoiceSettings& s) const {
  Spatial out;
  float blend = mathf::Clamp01(s.spatialBlend);
  if (blend <= 0.0f) return out;
  Vector3 offset = s.position - listenerPosition_;
  float distance = offset.Magnitude();
  float attenuation = DistanceGain(s.rolloffMode, distance, s.minDistance, s.maxDistance);
  float gain = mathf::LerpUnclamped(1.0f, attenuation, blend);

  float pan = 0.0f;
  // Too close to the listener there is no usable direction, so the sound stays centred and
  // unshifted.
  if (distance > 1e-5f) {
    Vector3 dir = offset / distance;
    Vector3 right = listenerRotation_ * Vector3::Right();
    pan = Vector3::Dot(dir, right);
    float width = mathf::Clamp01(s.spread / 180.0f);
    pan *= (1.0f - width) * blend;
    // Doppler: speeds along the line from the listener to the source.
    float k = std::max(0.0f, s.dopplerLevel) * blend;
    if (k > 0.0f) {
      // Limiting both speeds to half the speed of sound keeps the divisor positive and the factor
      // between 1/3 and 3. A source closing in at 34.3 units per second on a still listener, at
      // full level and blend, gives 343 / 308.7, about 1.11.
      float half = kSpeedOfSound * 0.5f;
      float towardSource = std::clamp(Vector3::Dot(listenerVelocity_, dir) * k, -half, half);
      float awayFromListener = std::clamp(Vector3::Dot(s.velocity, dir) * k, -half, half);
      out.doppler = (kSpeedOfSound + towardSource) / (kSpeedOfSound + awayFromListener);
    }
  }
  // Balance law: the centre keeps full level on both sides, a hard pan silences the far side.
  out.left = gain * (1.0f - std::max(0.0f, pan));
  out.right = gain * (1.0f + std::min(0.0f, pan));
  return out;
}

// Source frames to move per output frame: a 22050 Hz clip in a 48000 Hz mixer at pitch 1 steps by
// about 0.459. A negative pitch gives 0, which holds the voice in place rather than playing it
// backwards.
double AudioMixer::StepOf(const Voice& voice, float doppler) const {
  double rate = static_cast<double>(voice.settings.clip->SampleRate()) / sampleRate_;
  return std::max(0.0, rate * voice.settings.pitch * doppler);
}

bool AudioMixer::WrapLocked(Voice& voice) {
  double frames = static_cast<double>(voice.settings.clip->Frames());
  if (voice.position < frames) return true;
  if (voice.loopsLeft < 0) {
    // One step may cross the end several times: position 250 in a 100-frame clip counts 2 passes
    // and continues at 50.
    double passes = std::floor(voice.position / frames);
    voice.loopsPlayed += static_cast<int>(std::min(passes, 1e9));
    voice.position -= passes * frames;
    return true;
  }
  // Passes are used up one by one, so the voice stops exactly when none are left. Position 250 in
  // a 100-frame clip with one loop left takes that loop, reaches 150 and stops.
  while (voice.position >= frames) {
    if (voice.loopsLeft == 0) {
      voice.state = State::Stopped;
      voice.position = 0.0;
      return false;
    }
    --voice.loopsLeft;
    ++voice.loopsPlayed;
    voice.position -= frames;
  }
  return true;
}

// Adds one voice to the block, resampling from a fractional position in the clip. Gains and step
// are worked out once per block, so a moving source or listener takes effect from block to block,
// with the ramp smoothing the level. The caller has checked that the clip is set.
void AudioMixer::RenderVoice(Voice& voice, float* out, int frames) {
  const AudioClip& clip = *voice.settings.clip;
  Spatial sp = SpatialLocked(voice.settings);
  // Mute only zeroes the level; the loop below still runs, and that keeps the voice's time moving.
  float level = voice.settings.mute ? 0.0f : std::max(0.0f, voice.settings.volume) * masterVolume_;
  float targetLeft = sp.left * level, targetRight = sp.right * level;
  if (voice.fresh) {
    voice.gainLeft = targetLeft;
    voice.gainRight = targetRight;
    voice.fresh = false;
  }
  double step = StepOf(voice, sp.doppler);
  const float* data = clip.Samples().data();
  const int channels = clip.Channels();
  const int64_t clipFrames = clip.Frames();
  float gl = voice.gainLeft, gr = voice.gainRight;
  // A block shorter than the ramp spreads the whole change over its own length, so the target is
  // reached by the end of the block either way.
  int rampFrames = std::min(frames, kRampFrames);
  float dl = (targetLeft - gl) / rampFrames, dr = (targetRight - gr) / rampFrames;
  for (int f = 0; f < frames; ++f) {
    if (f < rampFrames) {
      gl += dl;
      gr += dr;
    } else {
      gl = targetLeft;
      gr = targetRight;
    }
    auto i0 = static_cast<int64_t>(voice.position);
    float frac = static_cast<float>(voice.position - static_cast<double>(i0));
    // Neighbours for the interpolation: past the end they come from the start while the voice still
    // loops, otherwise they are silence; before the start likewise.
    const bool wrapsForward = voice.loopsLeft != 0;
    const bool wrapsBack = voice.loopsPlayed > 0;
    auto frameAt = [&](int64_t i) -> int64_t {
      if (i >= clipFrames) return wrapsForward ? i - clipFrames : -1;
      if (i < 0) return wrapsBack ? i + clipFrames : -1;
      return i;
    };
    const int64_t idx[4] = {frameAt(i0 - 1), i0, frameAt(i0 + 1), frameAt(i0 + 2)};
    float left, right;
    if (channels == 1) {
      float x[4];
      for (int k = 0; k < 4; ++k) x[k] = idx[k] < 0 ? 0.0f : data[idx[k]];
      left = right = Hermite(x, frac);
    } else {
      float xl[4], xr[4];
      for (int k = 0; k < 4; ++k) {
        xl[k] = idx[k] < 0 ? 0.0f : data[2 * idx[k]];
        xr[k] = idx[k] < 0 ? 0.0f : data[2 * idx[k] + 1];
      }
      left = Hermite(xl, frac);
      right = Hermite(xr, frac);
    }
    out[2 * f] += left * gl;
    out[2 * f + 1] += right * gr;
    voice.position += step;
    // Once the voice has stopped, the rest of the block gets nothing from it.
    if (voice.position >= static_cast<double>(clipFrames) && !WrapLocked(voice)) break;
  }
  voice.gainLeft = targetLeft;
  voice.gainRight = targetRight;
}

void AudioMixer::AdvanceVoice(Voice& voice, int frames) {
  Spatial sp = SpatialLocked(voice.settings);
  // No gains are followed here, so the next real mix starts at its target instead of ramping from
  // an old level.
  voice.fresh = true;
  voice.position += StepOf(voice, sp.doppler) * frames;
  WrapLocked(voice);
}

void AudioMixer::Render(float* out, int frames) {
  for (Voice& v : voices_) {
    if (!v.alive || v.state != State::Playing || !v.settings.clip) continue;
    if (out) {
      RenderVoice(v, out, frames);
    } else {
      AdvanceVoice(v, frames);
    }
  }
  // The clock moves on even when nothing is playing.
  mixedFrames_ += frames;
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  // Voices are added on top of each other, so the buffer has to start at zero.
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  std::lock_guard lock(mutex_);
  Render(out, frames);
  // Limits the finished sum, since several voices that are fine alone can exceed the range
  // together.
  for (int i = 0; i < 2 * frames; ++i) out[i] = SoftLimit(out[i]);
}

void AudioMixer::Advance(double seconds) {
  if (seconds <= 0.0) return;
  std::lock_guard lock(mutex_);
  double exact = seconds * sampleRate_ + advanceRemainder_;
  auto frames = static_cast<int64_t>(std::floor(exact));
  // Carries the part of a frame left over, so many tiny steps do not lose time. At 48000 Hz, three
  // steps of 0.00001 seconds add up to 0.48, 0.96 and 1.44 frames; the third moves one frame and
  // keeps 0.44.
  advanceRemainder_ = exact - static_cast<double>(frames);
  // In blocks, so that a long step still ends voices near their true end.
  constexpr int64_t kBlock = 1024;
  while (frames > 0) {
    int n = static_cast<int>(std::min(frames, kBlock));
    Render(nullptr, n);
    frames -= n;
  }
}

}  // namespace eng
