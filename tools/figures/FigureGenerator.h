#pragma once
// The hero's figure as content: a low-poly humanoid template of primitive meshes on a bone hierarchy,
// its animator controller (parameters, base and upper-body states, clip events), the skin textures
// of its shirt, the materials and the jump and landing dust effects; and the city's people as
// variants of the same humanoid (four enemy kinds and six civilians, each with its own colours, build
// and headgear) with the enemies' and the civilians' animator controllers. Every file is made in memory so
// that a test can compare the committed files with what the generator makes today.
#include <string>
#include <vector>

#include "GeneratedFiles.h"

namespace figures {

using toolfiles::OutputFile;
using toolfiles::WriteFiles;

// Every file the generator writes, in a fixed order.
std::vector<OutputFile> GenerateFigureFiles();

// The skin kinds that have a texture "Textures/Tolvar/Tolvar" + kind + "_Texture" (plus "Default").
const std::vector<std::string>& SkinKinds();

// A 64 × 64 shirt pattern for a skin kind as PNG bytes (in Textures.cpp).
std::string ShirtTexturePng(const std::string& kind);

}  // namespace figures
