#pragma once
// The sky's own camera in a level template: it draws the far backdrop first, turned and framed like the
// game camera but standing at a fixed point, so the backdrop never comes nearer as the player moves.
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tolvar {

class SkyboxCameraScript : public eng::Component {
 public:
  float verticalOffset = 0;  // height of the backdrop camera; set in the template
  eng::Handle<eng::Camera> skyboxCamera;
  eng::Handle<eng::Camera> parentCamera;  // the active game camera's

  // Takes the game camera's viewport, rotation and field of view. Runs in the late phase, and again from
  // the game camera once it has moved, whichever of the two runs first in the frame.
  void FollowParent();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  // Takes this object's camera and the active game camera again (at start and when the game camera is
  // gone); false when there is none to follow.
  bool FindCameras();
};

}  // namespace tolvar
