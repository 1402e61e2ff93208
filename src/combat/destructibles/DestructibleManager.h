#pragma once
// Turns the level's props into destructibles at level set-up and keeps what they share: the holder of
// the debris, the layer numbers, the count of breaks for the play-state report, and the seams through
// which a break reaches the parts that spawn, drop pick-ups and count mission targets.
#include <string>
#include <string_view>
#include <vector>

#include "core/utilities/Seam.h"
#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace tolvar {

class Destructible;

class DestructibleManager {
 public:
  DestructibleManager() = delete;

  inline static int destructibleLayer = -1;  // the layer "Destructibles"
  inline static int buildingLayer = -1;      // the layer "Buildings"
  inline static int debrisLayer = -1;        // debris pieces: "Effects", which shots and cameras pass through

  // Breaks since the last Initialize or Reset, for the play-state report.
  inline static int destructiblesBroken = 0;

  // The contents of a broken object dropped around the point within the radius: the pick-up manager's
  // AddPickUps.
  inline static Seam<void(eng::Vector3 position, std::vector<std::string>& pickUps, float radius)> addPickUps{
      "DestructibleManager.addPickUps"};
  // Spawners started where an object broke: the spawner manager's AddSpawners.
  inline static Seam<void(eng::Vector3 position, const std::vector<std::string>& spawners)> addSpawners{
      "DestructibleManager.addSpawners"};
  // A broken object counted as a mission target: the mission manager's ProcessTarget.
  inline static Seam<void(const std::string& target, int score)> processTarget{"DestructibleManager.processTarget"};

  // At level set-up: the layers, and the holder "Debris" (made when the level has none).
  static void Initialize();

  // Every descendant of the parent (not the parent itself) that has a mesh renderer becomes a
  // destructible (AddDestructible), when GameData::createDestructibles is set. Returns how many.
  static int AddDestructiblesFromChildren(eng::GameObject* parent, const std::string& type = "Dynamic",
                                          const std::string& excludeWildCard = "None",
                                          const std::string& component = "Destructible", bool reparent = false);
  // One object, when GameData::createDestructibles is set: its data entry is the name up to its first
  // "_" when the shared "Destructibles" has it, else the type (unless "Dynamic") when that is there,
  // else "Default". A name containing the exclusion pattern that would get "Default" is skipped. The
  // component class of that name (Destructible when the registry has none) is added and initialised
  // with the data. Returns it, or nullptr when skipped or when the data is missing or broken (logged,
  // naming the entry).
  static Destructible* AddDestructible(eng::GameObject& object, const std::string& type = "Dynamic",
                                       const std::string& excludeWildCard = "None",
                                       const std::string& component = "Destructible", bool reparent = false);

  // The name up to the first "_" (all of it when it has none).
  static std::string_view BaseName(std::string_view name);

  static eng::GameObject* debrisHolder() { return debrisHolder_.get(); }

  // Clears the class-wide state (between levels and tests); the seams stay as installed.
  static void Reset();

 private:
  inline static eng::Handle<eng::GameObject> debrisHolder_;
};

}  // namespace tolvar
