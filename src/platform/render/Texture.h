#pragma once
// Pictures: Image is plain RGBA8 pixels on the CPU (rows top to bottom); Texture is an image the
// drawing side uploads (again whenever version() grows); RenderTexture is a picture that a camera
// draws into and that materials and interface images can show.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace eng {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, rows from the top

  bool empty() const { return width <= 0 || height <= 0; }
  Color GetPixel(int x, int y) const;  // (0, 0) is the top-left corner
  void SetPixel(int x, int y, Color c);
  // Reads a PNG (or any picture stb_image knows); throws std::runtime_error naming the file.
  static Image LoadFile(const std::filesystem::path& file);
  // Writes a PNG; false (logged) when the file cannot be written.
  bool SavePng(const std::filesystem::path& file) const;
};

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
 public:
  Texture();
  explicit Texture(Image image);
  virtual ~Texture() = default;

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const Image& image() const { return image_; }
  void SetImage(Image image);
  void SetPixel(int x, int y, Color c);  // call Apply() after a run of changes
  void Apply() { ++version_; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  std::string name;

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }
  virtual bool isRenderTexture() const { return false; }

 protected:
  Image image_;
  uint64_t id_;
  uint64_t version_ = 1;
};

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height);
  bool isRenderTexture() const override { return true; }
  // Frames a camera drew into this picture so far.
  uint64_t renderCount() const { return renderCount_; }
  // The last picture drawn, read back from the drawing side (empty when nothing was drawn or there is
  // no drawing device).
  Image ReadPixels() const;

 private:
  friend class RenderSystem;
  uint64_t renderCount_ = 0;
};

}  // namespace eng
