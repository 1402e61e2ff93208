#pragma once
// The tyre marks one wheel leaves while the car drifts: a ring of the last maxMarks sections, each
// continuing the section before it into a strip, drawn as one world-space mesh of dark quads whose
// darkness is the section's intensity (vertex alpha). The mesh is rebuilt in the late phase of a
// frame in which sections were added, so that it shows every section the frame's updates wrote.
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace tolvar {

struct MarkSection {
  eng::Vector3 pos;
  eng::Vector3 normal;
  eng::Vector4 tangent;
  eng::Vector3 posl;  // left edge of the strip here
  eng::Vector3 posr;  // right edge
  float intensity = 0;
  int lastIndex = -1;  // the section this one continues; -1 starts a strip
};

class Skidmarks : public eng::Component {
 public:
  int maxMarks = 1024;
  float markWidth = 0.5f;
  float groundOffset = 0.02f;  // lifted off the ground along the normal, so that the road does not hide it
  // A section closer than this to the one it continues is not written: a frame in which the car has
  // not moved (no physics step ran in it) would make a section with no direction, and a strip that
  // narrows to nothing there.
  static constexpr float kMinSpacing = 0.1f;
  int numMarks = 0;  // sections written so far, never reset
  std::vector<MarkSection> skidmarks;
  bool updated = false;

  // Appends a section at pos (on the ground) continuing the section lastIndex (-1: a new strip) and
  // returns its index, or -1 when the intensity is negative. A section within kMinSpacing of the one it
  // continues writes nothing and returns lastIndex, so the strip goes on from there. The oldest section
  // is overwritten once the ring is full.
  int AddSkidMark(eng::Vector3 pos, eng::Vector3 normal, float intensity, int lastIndex);
  // One quad per section whose predecessor is still in the ring, in world coordinates.
  void BuildMesh(eng::Mesh& mesh) const;
  const MarkSection& Section(int index) const { return skidmarks[static_cast<size_t>(index % maxMarks)]; }
  std::shared_ptr<eng::Mesh> mesh() const { return mesh_; }

 protected:
  void OnCreate() override;
  void LateUpdate() override;

 private:
  MarkSection& SectionAt(int index) { return skidmarks[static_cast<size_t>(index % maxMarks)]; }
  std::shared_ptr<eng::Mesh> mesh_;
};

}  // namespace tolvar
