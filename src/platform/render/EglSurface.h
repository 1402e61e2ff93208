#pragma once
// Internal: an off-screen OpenGL 3.3 core context on Mesa's surfaceless EGL platform (no display, no
// window, no pbuffer); the device draws the screen into a framebuffer object.
#include <memory>
#include <string>

#include "platform/render/RenderSurface.h"

namespace eng {

class EglSurface : public RenderSurface {
 public:
  // nullptr with `error` set when no such context can be made here.
  static std::unique_ptr<EglSurface> Create(int width, int height, std::string& error);
  ~EglSurface() override;

  bool MakeCurrent() override;
  void Present() override {}
  int drawableWidth() const override { return width_; }
  int drawableHeight() const override { return height_; }
  bool offscreen() const override { return true; }
  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }

 private:
  EglSurface() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace eng
