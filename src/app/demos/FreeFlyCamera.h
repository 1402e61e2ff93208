#pragma once
// A camera that flies: the pointer turns it (yaw and pitch), W/A/S/D move it, Q/E go down and up,
// Shift goes faster. Reads the keyboard and pointer through the input layer; moves by real time.
#include "platform/scene/Component.h"

namespace tolvar {

class FreeFlyCamera : public eng::Component {
 public:
  float speed_ = 12;
  float fastMultiplier_ = 4;
  float lookSensitivity_ = 0.15f;  // degrees per pixel
  // When true the view turns only while the right mouse button is held.
  bool lookWithRightButton_ = false;

 protected:
  void Start() override;
  void Update() override;

 private:
  float yaw_ = 0;
  float pitch_ = 0;
};

}  // namespace tolvar
