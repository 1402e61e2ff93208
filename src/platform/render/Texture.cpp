/*
 * Moves pictures between files, CPU memory and the drawing side. Image does the pixel access and
 * file work, reporting a failed load by exception but a failed save by log and false. Each Texture
 * takes a fresh id from one atomic counter, and replacing its image raises the version that
 * signals a new upload.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <atomic>
#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSystem.h"

namespace eng {

namespace {
std::atomic<uint64_t> gNextTextureId{1};
// Clamping keeps the result within 0 to 255, and adding 0.5 rounds to nearest: 0.5 gives 127.5 +
// 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(mathf::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Color Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Image Image::LoadFile(const std::filesystem::path& file) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb_image deliver RGBA whatever the file holds, so the copy below can count
  // four bytes per pixel.
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    throw std::runtime_error(file.string() + ": cannot read the picture (" + (why ? why : "unknown reason") + ")");
  }
  Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

bool Image::SavePng(const std::filesystem::path& file) const {
  if (empty()) {
    Log::Error(file.string() + ": no picture to write");
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string why = "fewer pixels than its size";
  // The size check comes first because pixels can be changed separately from width and height;
  // when it fails, why keeps its initial text for the log.
  if (pixels.size() >= static_cast<size_t>(width) * height * 4 && WritePngFile(file, width, height, pixels.data(), why))
    return true;
  Log::Error(file.string() + ": cannot write the picture (" + why + ")");
  return false;
}

Texture::Texture() : id_(gNextTextureId++) {}

Texture::Texture(Image image) : image_(std::move(image)), id_(gNextTextureId++) {}

void Texture::SetImage(Image image) {
  image_ = std::move(image);
  ++version_;
}

void Texture::SetPixel(int x, int y, Color c) { image_.SetPixel(x, y, c); }

RenderTexture::RenderTexture(int width, int height) {
  // Sizes below 1 become 1, so 0 by -5 gives 1 by 1.
  image_.width = width < 1 ? 1 : width;
  image_.height = height < 1 ? 1 : height;
}

Image RenderTexture::ReadPixels() const {
  RenderSystem* system = RenderSystem::Active();
  if (!system || renderCount_ == 0) return {};
  return system->ReadRenderTexture(*this);
}

}  // namespace eng
