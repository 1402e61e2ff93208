/*
 * Drives a camera's field of view. SetValue finds the camera and reads its current angle;
 * ChangeValue then blends a new one and writes it back. The later steps test the hasCamera flag
 * that SetValue leaves, so set-up must come first.
 */
#include "core/tweens/XTweenFOV.h"

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace tolvar {

XTweenFOV::XTweenFOV() : XTweenValue(50, 50, 0, 0, 0) {}

void XTweenFOV::SetValue() {
  camera_ = GetComponent<eng::Camera>();
  hasCamera = camera_.get() != nullptr;
  if (!hasCamera) {
    // Set-up runs on enable and again at start: one message is enough.
    if (!reportedMissing_) {
      eng::Log::Error(name() + " is missing a Camera, Tween requires Camera component to do it's job.");
      reportedMissing_ = true;
    }
    return;
  }
  value = camera_->fieldOfView();
  PrimeFromSettings();
}

void XTweenFOV::ChangeValue(float factor) {
  if (!hasCamera) return;
  BlendValue(factor);
  ApplyValue();
}

void XTweenFOV::ApplyValue() {
  // Asks the handle again, since the camera may have gone after set-up.
  if (eng::Camera* camera = camera_.get()) camera->SetFieldOfView(value);
}

void XTweenFOV::SetStartValue() {
  if (!hasCamera) return;
  startValue = value;
  endValue = to;
}

void XTweenFOV::SetEndValue() {
  if (!hasCamera) return;
  startValue = from;
  endValue = value;
}

}  // namespace tolvar
