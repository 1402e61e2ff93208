#pragma once
// Internal: draws laid-out canvases with OpenGL 3.3 core into the bound framebuffer: one program,
// one vertex buffer, textures uploaded per texture version (camera pictures read back when they
// change), batches of consecutive graphics with the same texture.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiMesh.h"

namespace eng {

class Graphic;
class Texture;

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs a current context; false with `error` set when the program does not build.
  bool Init(std::string& error);
  // The graphics in drawing order, laid out for a screen of this size.
  void Draw(const std::vector<Graphic*>& graphics, int width, int height);
  int lastDrawCalls() const { return drawCalls_; }

 private:
  struct TexGpu {
    std::weak_ptr<Texture> owner;
    unsigned tex = 0;
    uint64_t version = 0;
  };
  unsigned TextureFor(const std::shared_ptr<Texture>& texture);
  void Sweep();

  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int screenUniform_ = -1, textureUniform_ = -1;
  std::unordered_map<uint64_t, TexGpu> textures_;
  std::vector<float> vertexData_;
  std::vector<uint32_t> indexData_;
  UiMesh mesh_;
  int drawCalls_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace eng
