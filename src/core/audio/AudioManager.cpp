/*
 * Plays effects and music by adding one AudioSource per sound, on the shared "GameAudio" object or
 * on one the caller names, and keeps a handle to it in the effects or the music list. The short
 * overloads pass defaults to one full version of each kind, which loads the clip, creates and
 * tunes the source, sets its repeats, starts it and lists it. Stopping, muting and volume calls
 * work on those lists later, where handles of finished sounds may still linger. Update has to run
 * every frame for the mute key and for clearing such handles out.
 */
#include "core/audio/AudioManager.h"

#include <charconv>

#include "core/audio/AudioPlayerTimer.h"
#include "core/audio/AudioServices.h"
#include "core/data/DataError.h"
#include "core/data/DicEntry.h"
#include "core/progress/GameData.h"
#include "core/progress/UserData.h"
#include "core/startup/Data.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace tolvar {

namespace {

constexpr int kEffectPriority = 10;
constexpr int kMusicPriority = 1;

// Read when a sound starts. Players already running learn of a change only through MuteSFX,
// MuteMusic or MuteAllAudio.
bool EffectsMuted() { return !Data::sfx || Data::muteAllSound; }
bool MusicMuted() { return !Data::music || Data::muteAllSound; }

std::string Cat(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  return s;
}

eng::AudioSource& AddPlayer(eng::GameObject& object, std::shared_ptr<const eng::AudioClip> clip) {
  auto& player = object.AddComponent<eng::AudioSource>();
  // The source must not start by itself: callers still have to set volume, mute and repeats before
  // they call Play.
  player.playOnAwake = false;
  player.SetClip(std::move(clip));
  return player;
}

}  // namespace

// Throws std::logic_error without a running engine, so the manager can only be created after one.
// The holder made here carries the timer that SetRepeats looks up, and the sounds that have no
// object of their own.
AudioManager::AudioManager() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine) throw std::logic_error("AudioManager needs a running engine");
  RegisterAudioManagerTypes(eng::TypeRegistry::Get());
  eng::AudioSystem::Install(*engine);
  eng::GameObject& holder = engine->CreateObject("GameAudio");
  holder.AddComponent<eng::AudioListener>();
  holder.AddComponent<AudioPlayerTimer>();
  engine->KeepAlive(holder);
  gameAudioHolder = &holder;
}

// A missing engine or audio system gives the same null as a missing clip, so callers report both
// as a sound not found.
std::shared_ptr<const eng::AudioClip> AudioManager::LoadClip(const std::string& path) const {
  eng::Engine* engine = eng::Engine::Current();
  eng::AudioSystem* system = engine ? engine->GetSystem<eng::AudioSystem>() : nullptr;
  return system ? system->clips().Load(path) : nullptr;
}

// loop counts the repeats after the first play, and a negative value means endless. The clip must
// already be set, because its length decides when the timer removes the player.
void AudioManager::SetRepeats(eng::AudioSource& player, int loop) {
  if (loop < 0) {
    player.loop = true;
    // An endless player is never handed to the timer, so it stays until something stops it or its
    // object goes.
    player.loopCount = -1;
    return;
  }
  player.loop = loop > 0;
  player.loopCount = loop;
  const std::shared_ptr<const eng::AudioClip> clip = player.Clip();
  const double length = clip ? clip->Length() : 0.0;
  eng::GameObject* holder = gameAudioHolder.get();
  AudioPlayerTimer* timer = holder ? holder->GetComponent<AudioPlayerTimer>() : nullptr;
  // A clip of 1.5 s with loop 2 plays three times, so its player is removed after (2 + 1) * 1.5 =
  // 4.5 s.
  if (timer) timer->DestroyAfter(player, (loop + 1) * length);
}

// ---- flat effects --------------------------------------------------------------------------------

eng::AudioSource* AudioManager::PlaySFX(std::string_view name) { return PlaySFX("", name, 1.0f, 0); }
eng::AudioSource* AudioManager::PlaySFX(std::string_view name, float volume) { return PlaySFX("", name, volume, 0); }
eng::AudioSource* AudioManager::PlaySFX(std::string_view name, float volume, int loop) {
  return PlaySFX("", name, volume, loop);
}
// Two strings mean bundle and then name, not a name with some option.
eng::AudioSource* AudioManager::PlaySFX(std::string_view bundle, std::string_view name) {
  return PlaySFX(bundle, name, 1.0f, 0);
}
eng::AudioSource* AudioManager::PlaySFX(std::string_view bundle, std::string_view name, float volume) {
  return PlaySFX(bundle, name, volume, 0);
}

eng::AudioSource* AudioManager::PlaySFX(std::string_view bundle, std::string_view name, float volume, int loop) {
  // "Click" alone becomes "Audio/SFX/Click", and within a bundle "Audio/Click_SFX". The bundle's
  // own name does not enter the path; it only shows in the error message.
  const std::string path = bundle.empty() ? Cat("Audio/SFX/", name) : Cat(Cat("Audio/", name), "_SFX");
  std::shared_ptr<const eng::AudioClip> clip = LoadClip(path);
  if (!clip) {
    if (bundle.empty()) {
      eng::Log::Error("SFX sound not found: " + path);
    } else {
      eng::Log::Error(Cat("SFX sound not found in bundle ", bundle) + ": " + path);
    }
    return nullptr;
  }
  eng::GameObject* holder = gameAudioHolder.get();
  // Checked after loading, so a missing clip is logged even when the holder is gone.
  if (!holder) return nullptr;
  eng::AudioSource& player = AddPlayer(*holder, std::move(clip));
  player.priority = kEffectPriority;
  player.volume = Data::sfxVolume * volume;
  player.minDistance = 50.0f;
  player.dopplerLevel = 0.0f;
  // A muted sound is started all the same, so unmuting while it runs makes it heard from that
  // point on.
  player.mute = EffectsMuted();
  SetRepeats(player, loop);
  player.Play();
  effectsAudioSources_.emplace_back(&player);
  return &player;
}

// ---- world effects -------------------------------------------------------------------------------

eng::AudioSource* AudioManager::PlaySFX3D(std::string_view name, eng::GameObject* object) {
  return PlaySFX3D("", name, object, name);
}
// The third argument names the entry of "SoundSet" that tunes the sound. The form without it uses
// the sound's own name for that.
eng::AudioSource* AudioManager::PlaySFX3D(std::string_view name, eng::GameObject* object, std::string_view setName) {
  return PlaySFX3D("", name, object, setName);
}

eng::AudioSource* AudioManager::PlaySFX3D(std::string_view bundle, std::string_view name, eng::GameObject* object,
                                          std::string_view setName) {
  // Without an object there is no place to play from. The call then returns null, and says so only
  // while soundDebug is on.
  if (!object) {
    if (GameData::soundDebug) eng::Log::Error(Cat("[AudioManager] PlaySFX3D needs an object to play on: ", name));
    return nullptr;
  }
  const Dictionary& sets = Data::Shared.At("SoundSet").d();
  const DicEntry* chosen = sets.Find(setName);
  if (!chosen) {
    if (GameData::soundDebug) {
      eng::Log::Warning(Cat("There is not SoundSet for this sound : ", setName) +
                        " Reverting to default so stuff gets played!");
    }
    // A missing "Default" raises DataError here, before any player has been created.
    chosen = &sets.At("Default");
  }
  const std::string path = bundle.empty() ? Cat("Audio/SFX/", name) : Cat(Cat("Audio/", name), "_SFX");
  std::shared_ptr<const eng::AudioClip> clip = LoadClip(path);
  if (!clip) {
    // A clip missing from a bundle is always logged, but a plain one only while soundDebug is on,
    // unlike in PlaySFX, which logs both.
    if (!bundle.empty()) {
      eng::Log::Error(Cat("SFX sound not found in bundle ", bundle) + ": " + path);
    } else if (GameData::soundDebug) {
      eng::Log::Error("SFX sound not found: " + path);
    }
    return nullptr;
  }
  eng::AudioSource& player = AddPlayer(*object, std::move(clip));
  player.priority = kEffectPriority;
  // From here to spread these are the defaults. ApplySoundSet overwrites only what the set names,
  // so they must come before it.
  player.volume = Data::sfxVolume;
  player.loop = false;
  player.pitch = 1.0f;
  player.dopplerLevel = 1.0f;
  player.rolloffMode = eng::AudioRolloffMode::Linear;
  player.minDistance = 5.0f;
  player.maxDistance = 50.0f;
  player.spatialBlend = 1.0f;
  player.spread = 0.0f;
  int loopCount = 0;
  try {
    // Reading the entry as a dictionary belongs inside the try, since an entry of the wrong kind
    // throws after the player has been added.
    const Dictionary& set = chosen->d();
    ApplySoundSet(player, set);
    // ApplySoundSet passes over "Loop", because repeats also need the timer and go through
    // SetRepeats. Without the key the sound plays once.
    if (const DicEntry* loop = set.Find("Loop")) loopCount = loop->i();
  } catch (...) {
    object->engine().Destroy(player);  // a broken set plays nothing and leaves no silent player behind
    throw;
  }
  player.mute = EffectsMuted();
  SetRepeats(player, loopCount);
  player.Play();
  effectsAudioSources_.emplace_back(&player);
  return &player;
}

// Every key is optional and unknown ones are ignored, so a misspelt key leaves the default in
// place without a message. A value of the wrong kind throws, and PlaySFX3D then removes the
// player.
void AudioManager::ApplySoundSet(eng::AudioSource& player, const Dictionary& set) {
  for (const auto& [key, value] : set) {
    if (key == "Volume") {
      // The set's volume is scaled by the player's setting: 0.5 in the set with sfxVolume 0.8
      // gives 0.4.
      player.volume = value.f() * Data::sfxVolume;
    } else if (key == "Pitch") {
      player.pitch = value.f();
    } else if (key == "DopplerLevel") {
      player.dopplerLevel = value.f();
    } else if (key == "RolloffMode") {
      // Any other text matches neither test and keeps the linear mode that PlaySFX3D has set.
      if (value.s() == "Linear") player.rolloffMode = eng::AudioRolloffMode::Linear;
      if (value.s() == "Logarithmic") player.rolloffMode = eng::AudioRolloffMode::Logarithmic;
    } else if (key == "MinDistance") {
      player.minDistance = value.f();
    } else if (key == "MaxDistance") {
      player.maxDistance = value.f();
    } else if (key == "PanLevel") {
      player.spatialBlend = value.f();
    } else if (key == "Spread") {
      player.spread = value.f();
    }
  }
}

// ---- music ---------------------------------------------------------------------------------------

eng::AudioSource* AudioManager::PlayMusic(std::string_view name) { return PlayMusic("", name, 1.0f, 0, nullptr); }
eng::AudioSource* AudioManager::PlayMusic(std::string_view name, float volume) {
  return PlayMusic("", name, volume, 0, nullptr);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view name, eng::GameObject* object) {
  return PlayMusic("", name, 1.0f, 0, object);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view name, float volume, int loop) {
  return PlayMusic("", name, volume, loop, nullptr);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view name, float volume, int loop, eng::GameObject* object) {
  return PlayMusic("", name, volume, loop, object);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view bundle, std::string_view name) {
  return PlayMusic(bundle, name, 1.0f, 0, nullptr);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view bundle, std::string_view name, float volume) {
  return PlayMusic(bundle, name, volume, 0, nullptr);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view bundle, std::string_view name, eng::GameObject* object) {
  return PlayMusic(bundle, name, 1.0f, 0, object);
}
eng::AudioSource* AudioManager::PlayMusic(std::string_view bundle, std::string_view name, float volume, int loop) {
  return PlayMusic(bundle, name, volume, loop, nullptr);
}

eng::AudioSource* AudioManager::PlayMusic(std::string_view bundle, std::string_view name, float volume, int loop,
                                          eng::GameObject* target) {
  // Music without a target goes on the shared holder. A track put on a target shares the fate of
  // that object.
  eng::GameObject* object = target ? target : gameAudioHolder.get();
  const std::string path = bundle.empty() ? Cat("Audio/Music/", name) : Cat(Cat("Audio/", name), "_MSC");
  std::shared_ptr<const eng::AudioClip> clip = LoadClip(path);
  if (!clip) {
    if (bundle.empty()) {
      eng::Log::Error("Music not found: " + path);
    } else {
      eng::Log::Error(Cat("Music not found in bundle ", bundle) + ": " + path);
    }
    return nullptr;
  }
  if (!object) return nullptr;
  // Music that is already playing goes on, so a caller that wants a single track has to stop the
  // old one first.
  eng::AudioSource& player = AddPlayer(*object, std::move(clip));
  player.priority = kMusicPriority;
  player.volume = Data::musicVolume * volume;
  player.mute = MusicMuted();
  SetRepeats(player, loop);
  player.Play();
  musicAudioSources_.emplace_back(&player);
  return &player;
}

// ---- running players -----------------------------------------------------------------------------

eng::AudioSource* AudioManager::FindNewest(std::vector<eng::Handle<eng::AudioSource>>& list,
                                           const std::string& clipName) {
  // Players are appended when they start, so walking from the end meets the newest first. It also
  // lets dead handles be erased on the way without moving the entries still to be visited. Testing
  // i before the decrement keeps the unsigned index from wrapping on an empty list.
  for (size_t i = list.size(); i-- > 0;) {
    eng::AudioSource* player = list[i].get();
    if (!player) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const std::shared_ptr<const eng::AudioClip> clip = player->Clip();
    if (clip && clip->Name() == clipName) return player;
  }
  return nullptr;
}

void AudioManager::SetMute(std::vector<eng::Handle<eng::AudioSource>>& list, bool muted) {
  for (size_t i = list.size(); i-- > 0;) {
    if (eng::AudioSource* player = list[i].get()) {
      player->mute = muted;
    } else {
      // Dead handles are dropped in passing, which the backward walk allows.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void AudioManager::SetVolume(std::vector<eng::Handle<eng::AudioSource>>& list, float volume) {
  for (size_t i = list.size(); i-- > 0;) {
    // The value is written as it is, without the volume settings, and replaces whatever volume
    // each sound was started with.
    if (eng::AudioSource* player = list[i].get()) player->volume = volume;
  }
}

void AudioManager::DestroyAll(std::vector<eng::Handle<eng::AudioSource>>& list) {
  for (auto& handle : list) {
    // Only the player component is destroyed; the object it sits on stays.
    if (eng::AudioSource* player = handle.get()) player->gameObject().engine().Destroy(*player);
  }
  list.clear();
}

void AudioManager::MuteSFX(bool muted) { SetMute(effectsAudioSources_, muted); }
void AudioManager::MuteMusic(bool muted) { SetMute(musicAudioSources_, muted); }
void AudioManager::MuteAllAudio(bool muted) {
  MuteSFX(muted);
  MuteMusic(muted);
}

void AudioManager::StopSFX(std::string_view name) {
  // The search is by clip name, so "Click" looks for the newest player whose clip is called
  // "Click_SFX". Older copies of the same sound go on playing.
  if (eng::AudioSource* player = FindNewest(effectsAudioSources_, Cat(name, "_SFX"))) {
    // Taken off the list at once, so the next search cannot find the stopped player again.
    std::erase(effectsAudioSources_, eng::Handle<eng::AudioSource>(player));
    player->Stop();
    player->gameObject().engine().Destroy(*player);
  }
}

void AudioManager::StopMusic(std::string_view name) {
  if (eng::AudioSource* player = FindNewest(musicAudioSources_, Cat(name, "_MSC"))) {
    std::erase(musicAudioSources_, eng::Handle<eng::AudioSource>(player));
    player->Stop();
    player->gameObject().engine().Destroy(*player);
  }
}

void AudioManager::StopAllSFX() { DestroyAll(effectsAudioSources_); }
void AudioManager::StopAllMusic() { DestroyAll(musicAudioSources_); }
void AudioManager::StopAllAudio() {
  StopAllSFX();
  StopAllMusic();
}

// Gives null when no listed player has that clip. The player may be removed by the timer later, so
// the pointer should not be kept.
eng::AudioSource* AudioManager::GetSFX(std::string_view name) {
  return FindNewest(effectsAudioSources_, Cat(name, "_SFX"));
}
eng::AudioSource* AudioManager::GetMusic(std::string_view name) {
  return FindNewest(musicAudioSources_, Cat(name, "_MSC"));
}

void AudioManager::SetSFXVolume(std::string_view name, float volume) {
  // The volume here is relative to the player's setting, in contrast to SetAllSFXVolume, which
  // takes the final value.
  if (eng::AudioSource* player = GetSFX(name)) player->volume = volume * Data::sfxVolume;
}
void AudioManager::SetMusicVolume(std::string_view name, float volume) {
  if (eng::AudioSource* player = GetMusic(name)) player->volume = volume * Data::musicVolume;
}

void AudioManager::SetAllSFXVolume(float volume) { SetVolume(effectsAudioSources_, volume); }
void AudioManager::SetAllMusicVolume(float volume) { SetVolume(musicAudioSources_, volume); }
// With musicVolume 0.6, a level of 0.5 sets every running track to 0.3.
void AudioManager::SetAllMusicVolumeScaled(float level) { SetAllMusicVolume(level * Data::musicVolume); }

// Players removed by the timer or along with their object leave empty handles behind, and this
// sweep keeps the lists from growing with each sound played.
void AudioManager::CleanAudioSourcesList() {
  std::erase_if(effectsAudioSources_, [](const eng::Handle<eng::AudioSource>& h) { return !h; });
  std::erase_if(musicAudioSources_, [](const eng::Handle<eng::AudioSource>& h) { return !h; });
}

void AudioManager::LogAllAudio() {
  auto logList = [](const std::vector<eng::Handle<eng::AudioSource>>& list) {
    for (const auto& handle : list) {
      eng::AudioSource* player = handle.get();
      if (!player) continue;
      const std::shared_ptr<const eng::AudioClip> clip = player->Clip();
      // A player without a clip is listed under its own name instead.
      eng::Log::Info(clip ? clip->Name() : player->name());
    }
  };
  eng::Log::Info("LogAllAudio:");
  eng::Log::Info("SFX:");
  logList(effectsAudioSources_);
  eng::Log::Info("Music:");
  logList(musicAudioSources_);
}

// ---- the per-frame step --------------------------------------------------------------------------

void AudioManager::ToggleMuteAllSound() {
  Data::muteAllSound = !Data::muteAllSound;
  const bool soundOn = !Data::muteAllSound;
  // Both switches take the new state, so muting and then unmuting leaves effects and music on,
  // whatever they were before.
  Data::sfx = soundOn;
  Data::music = soundOn;
  MuteAllAudio(!soundOn);
  // The panel and the save come last, once all three switches hold their new values.
  refreshOpenSettingsPanel();
  UserData::Save();
}

void AudioManager::Update() {
  // Acting on the release of the key gives one toggle per press, however long it is held.
  if (eng::Input::GetKeyUp(eng::KeyCode::M)) ToggleMuteAllSound();
  // The countdown is in calls, not seconds, so how often the lists are swept depends on the frame
  // rate.
  if (--pCleanLists_ < 1) {
    pCleanLists_ = LIST_CLEAN_TIME;
    CleanAudioSourcesList();
  }
}

// A name such as "Step_4" becomes "Step" followed by a number drawn with 1 and 4 as the bounds. A
// name without an underscore comes back unchanged.
std::string AudioManager::RandomVariant(std::string_view name) {
  const size_t split = name.find('_');
  if (split == std::string_view::npos) return std::string(name);
  const std::string_view base = name.substr(0, split);
  std::string_view countText = name.substr(split + 1);
  // Whatever follows a second underscore is dropped, so "Step_4_Left" is treated just like
  // "Step_4".
  if (const size_t next = countText.find('_'); next != std::string_view::npos) countText = countText.substr(0, next);
  int count = 0;
  const auto [end, error] = std::from_chars(countText.data(), countText.data() + countText.size(), count);
  // The count text must be a number to its last character. "Step_", "Step_4b" and a count too
  // large for an int all raise DataError.
  if (error != std::errc() || end != countText.data() + countText.size()) {
    throw DataError("Sound variant count is not a number in \"" + std::string(name) + "\"");
  }
  return std::string(base) + std::to_string(eng::Random::Range(1, count));
}

}  // namespace tolvar
