#pragma once
// The game's layer table as the build knows it, and the layer masks the game casts with. The table is
// the one scenes load from "Settings/Layers.json" (assets/Settings/Layers.md gives the reasons for the
// numbers); a test keeps the two the same.
#include <cstdint>

#include "platform/scene/Layers.h"

namespace tolvar {

inline constexpr eng::Layers::NameTable kGameLayerNames = {
    "Default",        // 0
    "Effects",        // 1
    "IgnoreRays",     // 2
    "",               // 3
    "",               // 4
    "Interface",      // 5
    "",               // 6
    "",               // 7
    "Skybox",         // 8
    "Player",         // 9
    "Tolvar",         // 10
    "Enemies",        // 11
    "Units",          // 12
    "Buildings",      // 13
    "Destructibles",  // 14
    "Vehicles",       // 15
    "Projectiles",    // 16
    "PickUps",        // 17
    "Map",            // 18
};

// What shots and aiming rays stop at: the ground and walls, the hero, the figures, buildings,
// destructibles and vehicles (60417).
inline constexpr uint32_t kShotLayerMask =
    eng::Layers::MaskOf(kGameLayerNames, {"Default", "Tolvar", "Enemies", "Buildings", "Destructibles", "Vehicles"});

// What counts as ground under a falling or placed object and as an obstacle between a camera and its
// target: the ground and walls, buildings and destructibles (24577).
inline constexpr uint32_t kGroundLayerMask =
    eng::Layers::MaskOf(kGameLayerNames, {"Default", "Buildings", "Destructibles"});

// What the hero's look for a vehicle in reach stops at: vehicles, and destructibles standing in the
// way (0xC000).
inline constexpr uint32_t kVehicleReachLayerMask = eng::Layers::MaskOf(kGameLayerNames, {"Destructibles", "Vehicles"});

// The layers a homing missile follows its target on: the hero (and the vehicle he drives), vehicles,
// and destructibles.
inline constexpr uint32_t kMissileHomingLayerMask =
    eng::Layers::MaskOf(kGameLayerNames, {"Tolvar", "Destructibles", "Vehicles"});

}  // namespace tolvar
