#pragma once
// A view into the world: perspective (vertical field of view) or orthographic, near and far clip,
// which layers it draws and how far (per-layer cull distances, spherical or planar), where on the
// screen (viewport rectangle in 0..1), in which order (depth: lower draws first), what it clears, and
// optionally into a picture (RenderTexture) instead of the screen. Screen points are in pixels with
// (0, 0) at the bottom-left; viewport points in 0..1; z is the distance in front of the camera.
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"

namespace eng {

class TypeRegistry;
void RegisterRenderTypes(TypeRegistry& registry);

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  // The camera tagged "MainCamera", else the enabled camera of lowest depth; nullptr when none.
  static Camera* main();
  // Enabled cameras on active objects, in drawing order.
  static std::vector<Camera*> allCameras();

  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float d) { nearClipPlane_ = d; }
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float d) { farClipPlane_ = d; }
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
  uint32_t cullingMask() const { return static_cast<uint32_t>(cullingMask_); }
  void SetCullingMask(uint32_t mask) { cullingMask_ = static_cast<int>(mask); }
  // 32 distances, one per layer; 0 means the far clip plane.
  const std::vector<float>& layerCullDistances() const { return layerCullDistances_; }
  void SetLayerCullDistances(std::vector<float> distances);
  bool layerCullSpherical() const { return layerCullSpherical_; }
  void SetLayerCullSpherical(bool on) { layerCullSpherical_ = on; }
  Rect rect() const { return {rectPosition_.x, rectPosition_.y, rectSize_.x, rectSize_.y}; }
  void SetRect(Rect r);
  float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  // Whether the camera's passes may rasterise with several samples per pixel where the target has them;
  // off, edges are drawn with one sample even on a multisampled target.
  bool allowMSAA() const { return allowMSAA_; }
  void SetAllowMSAA(bool on) { allowMSAA_ = on; }
  // The picture this camera draws into (nullptr: the screen). A scene file sets "targetWidth" and
  // "targetHeight" to give the camera a picture of its own.
  std::shared_ptr<RenderTexture> targetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }

  // Size of what the camera draws into (its picture, or the screen), in pixels.
  void TargetSize(int& w, int& h) const;
  // Pixels of the target (screen or picture) covered by the viewport rectangle.
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the given point.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend void RegisterRenderTypes(::eng::TypeRegistry&);
  friend class RenderSystem;

  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  int cullingMask_ = -1;
  std::vector<float> layerCullDistances_ = std::vector<float>(32, 0.0f);
  bool layerCullSpherical_ = false;
  Vector2 rectPosition_{0, 0};
  Vector2 rectSize_{1, 1};
  float depth_ = 0;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
  bool allowMSAA_ = true;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  std::shared_ptr<RenderTexture> targetTexture_;
  bool registered_ = false;
};

// An effect drawn over a camera's picture after the scene (only at quality levels with image effects).
// "Vignette" darkens the corners; "Tint" blends a colour over the picture.
class ImageEffect : public Component {
 public:
  std::string effect_ = "Vignette";
  float intensity_ = 0.5f;
  Color color_ = Color::Black();
};

// The sun: a directional light shining along its object's forward axis. The first enabled one wins;
// without one the scene's render settings give the sun.
class Light : public Component {
 public:
  Color color_ = Color(1.0f, 0.96f, 0.88f, 1.0f);
  float intensity_ = 1.0f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace eng
