/*
 * Builds the quads and picks the textures of image widgets. Scene files give paths, which sprite()
 * and texture() load on first use and cache next to the path they came from; the setters reset
 * that pair so the next read sees the change. PopulateMesh then lays out the geometry in the
 * element's rectangle, with texture coordinates that match the part shown.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"

namespace eng {

std::shared_ptr<Sprite> UiImage::sprite() const {
  if (!spritePath_.empty() && loadedPath_ != spritePath_) {
    sprite_ = UiSystem::Of(engine()).sprites().Load(spritePath_);
    // Recorded even if the load gave nothing, so a failing path is not tried again on each read.
    loadedPath_ = spritePath_;
  }
  return sprite_;
}

void UiImage::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  // With the path left in place, sprite() would load it over the sprite just set.
  spritePath_.clear();
  loadedPath_.clear();
}

void UiImage::SetSpritePath(const std::string& path) {
  spritePath_ = path;
  // A non-empty path leaves the old sprite in place until the next sprite() call replaces it.
  if (path.empty()) sprite_.reset();
  loadedPath_.clear();
}

void UiImage::OnCloned(const Component& original) {
  auto& o = static_cast<const UiImage&>(original);
  // A sprite given through SetSprite has no path to load it from, so the pointer itself must be
  // handed to the clone.
  sprite_ = o.sprite_;
  loadedPath_ = o.loadedPath_;
}

std::shared_ptr<Texture> UiImage::mainTexture() const {
  auto s = sprite();
  return s ? s->texture : nullptr;
}

void UiImage::SetNativeSize() {
  auto s = sprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  float k = 100.0f / s->pixelsPerUnit;
  // With both anchors at one point the size delta is the whole size. A sprite 200 pixels wide at
  // 50 pixels per unit becomes 400 units wide.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({s->rect.width * k, s->rect.height * k});
}

void UiImage::PopulateMesh(UiMesh& mesh, const Rect& r, float) {
  auto s = sprite();
  Vector2 min{r.x, r.y}, max{r.x + r.width, r.y + r.height};
  if (!s) {
    if (type_ == ImageType::Filled) {
      if (fillMethod_ == FillMethod::Horizontal)
        max.x = min.x + r.width * fillAmount_;
      else
        max.y = min.y + r.height * fillAmount_;
    }
    // Without a sprite mainTexture() is null and the quad shows the plain colour. A fill of 0 adds
    // no quad.
    if (type_ != ImageType::Filled || fillAmount_ > 0) mesh.AddQuad(min, max, {0, 1}, {1, 0}, color_);
    return;
  }
  if (type_ == ImageType::Sliced && s->hasBorder()) {
    float k = 100.0f / s->pixelsPerUnit;
    float l = s->border.x * k, b = s->border.y * k, rr = s->border.z * k, t = s->border.w * k;
    // Corners shrink together when the rectangle is smaller than the two borders.
    float fx = (l + rr) > r.width && (l + rr) > 0 ? r.width / (l + rr) : 1.0f;
    float fy = (b + t) > r.height && (b + t) > 0 ? r.height / (b + t) : 1.0f;
    // Borders of 30 and 30 in a width of 40 give fx = 2/3: each becomes 20, which leaves the
    // middle column no width.
    l *= fx;
    rr *= fx;
    b *= fy;
    t *= fy;
    float xs[4] = {min.x, min.x + l, max.x - rr, max.x};
    float ys[4] = {min.y, min.y + b, max.y - t, max.y};
    // Taken from the unshrunk border, so a shrunken corner shows its whole picture squeezed, not
    // cropped.
    float us[4] = {0, s->border.x / s->rect.width, 1 - s->border.z / s->rect.width, 1};
    float vs[4] = {0, s->border.y / s->rect.height, 1 - s->border.w / s->rect.height, 1};
    for (int yi = 0; yi < 3; ++yi) {
      for (int xi = 0; xi < 3; ++xi) {
        if (xs[xi + 1] - xs[xi] <= 0 || ys[yi + 1] - ys[yi] <= 0) continue;
        mesh.AddQuad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, s->UvAt(us[xi], vs[yi]),
                     s->UvAt(us[xi + 1], vs[yi + 1]), color_);
      }
    }
    return;
  }
  // Simple images and sliced ones without a border end here too, with both fractions at 1.
  // Position and texture coordinate are cut alike, so the picture is cropped and not squashed: a
  // 0.25 horizontal fill of a 200 wide element is 50 wide and shows u from 0 to 0.25.
  float fx = 1, fy = 1;
  if (type_ == ImageType::Filled) {
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal)
      fx = fillAmount_;
    else
      fy = fillAmount_;
  }
  mesh.AddQuad(min, {min.x + r.width * fx, min.y + r.height * fy}, s->UvAt(0, 0), s->UvAt(fx, fy), color_);
}

std::shared_ptr<Texture> RawImage::texture() const {
  // A camera without a target texture falls through to the widget's own texture.
  if (Camera* cam = camera_.get()) {
    if (auto target = cam->targetTexture()) return target;
  }
  if (!texturePath_.empty() && loadedPath_ != texturePath_) {
    texture_ = UiSystem::Of(engine()).LoadTexture(texturePath_);
    loadedPath_ = texturePath_;
  }
  return texture_;
}

Camera* RawImage::camera() const { return camera_.get(); }
void RawImage::SetCamera(Camera* camera) { camera_ = camera; }

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  texturePath_.clear();
  loadedPath_.clear();
}

void RawImage::SetTexturePath(const std::string& path) {
  texturePath_ = path;
  if (path.empty()) texture_.reset();
  loadedPath_.clear();
}

void RawImage::OnCloned(const Component& original) {
  auto& o = static_cast<const RawImage&>(original);
  texture_ = o.texture_;
  loadedPath_ = o.loadedPath_;
}

void RawImage::SetNativeSize() {
  auto t = texture();
  RectTransform* rt = rectTransform();
  if (!t || !rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  // Sized to the part shown: a texture 256 pixels wide with a uv width of 0.5 gives 128.
  rt->SetSizeDelta({static_cast<float>(t->width()) * uvSize_.x, static_cast<float>(t->height()) * uvSize_.y});
}

void RawImage::PopulateMesh(UiMesh& mesh, const Rect& r, float) {
  // uv rectangle from the bottom-left; textures keep rows from the top.
  Vector2 uvMin{uvPosition_.x, 1.0f - uvPosition_.y};
  // A uv rectangle with y 0.25 and height 0.5 runs from v 0.75 at the bottom to 0.25 at the top.
  Vector2 uvMax{uvPosition_.x + uvSize_.x, 1.0f - (uvPosition_.y + uvSize_.y)};
  mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, uvMin, uvMax, color_);
}

}  // namespace eng
