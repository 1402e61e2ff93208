#pragma once
// Plays every sound of the game: flat effects on the kept-alive object "GameAudio" (which carries the
// listener), effects placed on world objects and shaped by the named sets of Shared "SoundSet", and
// music. It remembers the players it started, newest last, so that the sound settings reach everything
// that plays and so that sounds can be found and stopped by name. A player of a name is one whose clip
// is named name + "_SFX" (effects) or name + "_MSC" (music), which is what the bundle forms load.
//
// Repeats, for every kind of sound: a loop count of 0 plays once, n > 0 plays n + 1 times, a negative
// count repeats until the player is stopped. Counted players are destroyed when their time is up; that
// time is counted in unscaled seconds, like the sound itself, so pause and bullet time do not stretch it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/utilities/Seam.h"
#include "platform/scene/Object.h"

namespace eng {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace eng

namespace tolvar {

class Dictionary;

class AudioManager {
 public:
  static constexpr int LIST_CLEAN_TIME = 60;

  // Creates "GameAudio" with the listener (installing the engine's audio system when it is missing)
  // and keeps it alive across scene loads. Needs a running engine.
  AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  inline static eng::Handle<eng::GameObject> gameAudioHolder;
  // Every effect player started, oldest first, and every music player; destroyed ones are dropped
  // as they are met and at each sweep.
  const std::vector<eng::Handle<eng::AudioSource>>& effectsAudioSources() const { return effectsAudioSources_; }
  const std::vector<eng::Handle<eng::AudioSource>>& musicAudioSources() const { return musicAudioSources_; }
  // Frames left until the next sweep of destroyed players.
  int pCleanLists() const { return pCleanLists_; }

  // Called by the M key when it toggled the sound, to bring an open settings panel up to date. The
  // interface installs it; unset means there is no settings panel to refresh.
  inline static Seam<void()> refreshOpenSettingsPanel{"AudioManager.refreshOpenSettingsPanel"};

  // ---- flat effects on "GameAudio" ("Audio/SFX/" + name, or "Audio/" + name + "_SFX" with a bundle) ----
  eng::AudioSource* PlaySFX(std::string_view name);
  eng::AudioSource* PlaySFX(std::string_view name, float volume);
  eng::AudioSource* PlaySFX(std::string_view name, float volume, int loop);
  eng::AudioSource* PlaySFX(std::string_view bundle, std::string_view name);
  eng::AudioSource* PlaySFX(std::string_view bundle, std::string_view name, float volume);
  eng::AudioSource* PlaySFX(std::string_view bundle, std::string_view name, float volume, int loop);

  // ---- effects on a world object; the set defaults to the sound's name, "Default" when there is none ----
  eng::AudioSource* PlaySFX3D(std::string_view name, eng::GameObject* object);
  eng::AudioSource* PlaySFX3D(std::string_view name, eng::GameObject* object, std::string_view setName);
  eng::AudioSource* PlaySFX3D(std::string_view bundle, std::string_view name, eng::GameObject* object,
                              std::string_view setName);

  // ---- music, on the object or on "GameAudio" ----
  eng::AudioSource* PlayMusic(std::string_view name);
  eng::AudioSource* PlayMusic(std::string_view name, float volume);
  eng::AudioSource* PlayMusic(std::string_view name, eng::GameObject* object);
  eng::AudioSource* PlayMusic(std::string_view name, float volume, int loop);
  eng::AudioSource* PlayMusic(std::string_view name, float volume, int loop, eng::GameObject* object);
  eng::AudioSource* PlayMusic(std::string_view bundle, std::string_view name);
  eng::AudioSource* PlayMusic(std::string_view bundle, std::string_view name, float volume);
  eng::AudioSource* PlayMusic(std::string_view bundle, std::string_view name, eng::GameObject* object);
  eng::AudioSource* PlayMusic(std::string_view bundle, std::string_view name, float volume, int loop);
  eng::AudioSource* PlayMusic(std::string_view bundle, std::string_view name, float volume, int loop,
                              eng::GameObject* object);

  // ---- running players ----
  void MuteSFX(bool muted);
  void MuteMusic(bool muted);
  void MuteAllAudio(bool muted);
  // Stops and destroys the newest player of that name.
  void StopSFX(std::string_view name);
  void StopMusic(std::string_view name);
  void StopAllSFX();
  void StopAllMusic();
  void StopAllAudio();
  eng::AudioSource* GetSFX(std::string_view name);
  eng::AudioSource* GetMusic(std::string_view name);
  // The newest player of that name gets volume × Data.sfxVolume (× Data.musicVolume).
  void SetSFXVolume(std::string_view name, float volume);
  void SetMusicVolume(std::string_view name, float volume);
  // Every live player gets exactly volume.
  void SetAllSFXVolume(float volume);
  void SetAllMusicVolume(float volume);
  // Every live music player gets level × Data.musicVolume: for levels from the data ("MusicVolume",
  // "MusicPauseVolume") that must not override the player's own music volume, as pausing and resuming do.
  void SetAllMusicVolumeScaled(float level);
  void CleanAudioSourcesList();
  void LogAllAudio();

  // The per-frame step, given by the level: the M key (on release) toggles all sound and saves; every
  // LIST_CLEAN_TIME frames the destroyed players are swept from the lists.
  void Update();

  // A sound name written as base + "_" + count ("BulletImpact_4") becomes the base followed by a random
  // whole number from 1 to count − 1 ("BulletImpact2"); other names are returned unchanged. A count that
  // is not a number raises DataError.
  static std::string RandomVariant(std::string_view name);

 private:
  std::shared_ptr<const eng::AudioClip> LoadClip(const std::string& path) const;
  // Applies the repeat rule and starts the timer that destroys a counted player.
  void SetRepeats(eng::AudioSource& player, int loop);
  static void ApplySoundSet(eng::AudioSource& player, const Dictionary& set);
  static eng::AudioSource* FindNewest(std::vector<eng::Handle<eng::AudioSource>>& list, const std::string& clipName);
  static void SetMute(std::vector<eng::Handle<eng::AudioSource>>& list, bool muted);
  static void SetVolume(std::vector<eng::Handle<eng::AudioSource>>& list, float volume);
  static void DestroyAll(std::vector<eng::Handle<eng::AudioSource>>& list);
  void ToggleMuteAllSound();

  std::vector<eng::Handle<eng::AudioSource>> effectsAudioSources_;
  std::vector<eng::Handle<eng::AudioSource>> musicAudioSources_;
  int pCleanLists_ = LIST_CLEAN_TIME;
};

}  // namespace tolvar
