#pragma once
// Where the drawing device lives: a window's context (desktop) or an off-screen context (headless
// pictures). The device draws the screen into framebuffer 0 of a window, or into a framebuffer object
// of its own when the surface is off-screen.
namespace eng {

class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
  virtual bool MakeCurrent() = 0;
  virtual void Present() = 0;
  virtual int drawableWidth() const = 0;
  virtual int drawableHeight() const = 0;
  virtual bool offscreen() const = 0;
};

}  // namespace eng
