#pragma once
// Scene and template files: JSON trees of objects with their components and field values by name.
//
//   { "objects": [ { "name": "Player", "tag": "Player", "layer": "Player", "active": true,
//                    "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "Health", "enabled": true, "max": 100 } ],
//                    "children": [ ... ] },
//                  { "template": "Prefabs/Props/Lamp", "name": "Lamp1", "position": [4, 0, 2] } ] }
//
// Field values: numbers, strings, booleans, lists; vectors as [x, y, z]; colours as [r, g, b, a] or
// "#RRGGBB"; enumerations by member name; object references as a path of names from the file's roots
// ("Mission3/Units"); component references as the path of the object holding the component.
// Unknown classes and fields are errors that name the file and the object.
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class Engine;
class GameObject;
class Transform;

class ObjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ObjectFileOptions {
  std::string fileName;         // for messages
  Transform* parent = nullptr;  // parent of the file's roots (none: scene roots)
  bool asTemplate = false;      // build prototypes: never active, not in any scene
};

// Builds every object of the file. The roots are activated (their lifecycle runs) only after the whole
// file is built and its references resolved. Returns the roots in file order.
std::vector<GameObject*> BuildObjects(Engine& engine, const nlohmann::json& file, const ObjectFileOptions& options);

// Reads and parses a JSON file; throws ObjectFileError naming the file, line and column.
nlohmann::json ReadJsonFile(const std::string& path);

}  // namespace eng
