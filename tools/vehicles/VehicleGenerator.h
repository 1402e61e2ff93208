#pragma once
// The city's cars as content: each model a template of primitive meshes (the player's sports car, a
// traffic sports car, a school bus and a tanker truck), the smoke and fire of a burning vehicle, the
// drift smoke behind the tyres, and the materials of their paint, lamps, skid marks and the debris
// physics. Every file is made in memory so that a test can compare the committed files with what the
// generator makes today.
//
// A model template: the root "<Model>_Prefab" (no rigid body: the game adds one) holds the model
// "<Model>", which carries the box collider of the whole car and, as its own mesh, the chassis tub
// between the wheels (what is left of a burnt-out car). Every body part is a mesh child of the model,
// so a blast throws it as debris; the wheels "<Model>WheelLF", "<Model>WheelRF", "<Model>WheelLB1",
// "<Model>WheelRB1" (and "...LB2", "...RB2") draw a cylinder laid on its side, so their rotation is free
// for spinning and steering and their height's half is the wheel's radius; "<Model>Smoke" marks the
// engine. The root's origin is on the ground under the middle of the car, +z ahead, +x right.
#include <string>
#include <vector>

#include "GeneratedFiles.h"

namespace vehicles {

using toolfiles::OutputFile;
using toolfiles::WriteFiles;

// The models' names, in the order they are written.
const std::vector<std::string>& ModelNames();

// Every file the generator writes, in a fixed order.
std::vector<OutputFile> GenerateVehicleFiles();

}  // namespace vehicles
