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
// ("Mission3/Units"); component references as the path of the object holding the component, lists
// of either as lists of paths. Nested records are objects of their fields ("gearbox": {"ratio": 3}),
// or their fields are named by path ("gearbox.ratio": 3); lists of records are lists of such objects;
// string dictionaries are objects of values. Curves are lists of keys, each [time, value], [time,
// value, in slope, out slope] or {"time", "value", "inTangent", "outTangent"}, or the flat list of
// four numbers per key. Unknown classes and fields are errors that name the file, the object and the
// field ("Car.gears[1].ratio").
#include <memory>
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

struct ObjectFileBuilder;

// Builds a scene file's objects a step at a time, so that a large scene can be built across frames
// while another one is still shown. The steps: load each template the file names (once per template),
// then build each root object of the file with everything below it. What is built stays inactive and
// in no scene: no callbacks run, and only look-ups that include inactive objects see it. Finish then makes the roots
// roots of the active scene, resolves the references and activates them in file order, as BuildObjects does.
class StepwiseObjectBuild {
 public:
  // `file` must outlive the build.
  StepwiseObjectBuild(Engine& engine, const nlohmann::json& file, ObjectFileOptions options);
  ~StepwiseObjectBuild();
  StepwiseObjectBuild(const StepwiseObjectBuild&) = delete;
  StepwiseObjectBuild& operator=(const StepwiseObjectBuild&) = delete;

  int stepCount() const { return static_cast<int>(templates_.size() + rootFiles_.size()); }
  int stepsDone() const { return stepsDone_; }
  bool built() const { return stepsDone_ == stepCount(); }
  // Runs the next step. A broken file throws ObjectFileError naming the file and the object, and
  // destroys what was built.
  void Step();
  // Runs the steps left, then activates the roots in the active scene; returns them in file order.
  std::vector<GameObject*> Finish();
  // Destroys what was built (never started, so without callbacks).
  void Abandon();

 private:
  Engine& engine_;
  ObjectFileOptions options_;
  std::vector<std::string> templates_;
  std::vector<const nlohmann::json*> rootFiles_;
  std::unique_ptr<ObjectFileBuilder> builder_;
  int stepsDone_ = 0;
};

// Reads and parses a JSON file; throws ObjectFileError naming the file, line and column.
nlohmann::json ReadJsonFile(const std::string& path);

}  // namespace eng
