#pragma once
// Image widgets. UiImage (class name "Image" in scene files) draws a sprite tinted by its colour, or a
// plain colour without one: whole (Simple), nine-sliced by the sprite's border (Sliced: the corners
// keep their size) or cut to a fraction (Filled). Panel is an image by another name. RawImage draws a
// whole texture or the picture a camera draws into.
#include <memory>
#include <string>

#include "platform/scene/Object.h"
#include "platform/ui/Graphic.h"

namespace eng {

class Camera;
struct Sprite;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class UiImage : public Graphic {
 public:
  // The sprite; a path set by a scene file ("Sprites/Interface/Button") loads on first use.
  std::shared_ptr<Sprite> sprite() const;
  void SetSprite(std::shared_ptr<Sprite> sprite);
  const std::string& spritePath() const { return spritePath_; }
  void SetSpritePath(const std::string& path);

  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // Filled images show this fraction, from the left (Horizontal) or the bottom (Vertical).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = mathf::Clamp01(f); }

  // Sizes the element to the sprite's pixel size (at 100 pixels per unit).
  void SetNativeSize();

  std::shared_ptr<Texture> mainTexture() const override;

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;
  void OnCloned(const Component& original) override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  std::string spritePath_;
  mutable std::shared_ptr<Sprite> sprite_;
  mutable std::string loadedPath_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
};

class Panel : public UiImage {};

class RawImage : public Graphic {
 public:
  // What is shown: the camera's picture when a camera with a picture is set, else the texture.
  std::shared_ptr<Texture> texture() const;
  void SetTexture(std::shared_ptr<Texture> texture);
  const std::string& texturePath() const { return texturePath_; }
  void SetTexturePath(const std::string& path);
  Camera* camera() const;
  void SetCamera(Camera* camera);
  // The part of the texture shown, in texture coordinates from the bottom-left.
  Rect uvRect() const { return {uvPosition_.x, uvPosition_.y, uvSize_.x, uvSize_.y}; }
  void SetUvRect(Rect r) {
    uvPosition_ = {r.x, r.y};
    uvSize_ = {r.width, r.height};
  }
  void SetNativeSize();

  std::shared_ptr<Texture> mainTexture() const override { return texture(); }

 protected:
  void PopulateMesh(UiMesh& mesh, const Rect& rect, float pixelScale) override;
  void OnCloned(const Component& original) override;

 private:
  friend void RegisterInterfaceTypes(TypeRegistry&);
  std::string texturePath_;
  mutable std::shared_ptr<Texture> texture_;
  mutable std::string loadedPath_;
  Handle<Camera> camera_;
  Vector2 uvPosition_{0, 0};
  Vector2 uvSize_{1, 1};
};

}  // namespace eng
