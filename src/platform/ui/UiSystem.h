#pragma once
// The interface of one engine: sprites and textures by path, the screen size the canvases are laid
// out for, layout and drawing order of every canvas, and drawing the interface over the 3D picture.
//
// Drawing: Draw(width, height) draws every canvas into the framebuffer that is bound, in the current
// OpenGL context; the render system calls it after the cameras (desktop and headless alike).
// CaptureScreen and SaveScreenshot draw the 3D frame and the interface off-screen.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/EngineSystem.h"
#include "platform/ui/Sprite.h"

namespace eng {

class Canvas;
class Engine;
class Graphic;
class Texture;
class TypeRegistry;
class UiRenderer;
struct Image;

// Registers every interface component: Canvas, RectTransform, Graphic, Image, Panel, RawImage, Text,
// Shadow, Selectable, Button, Slider, EventSystem, EventTrigger and the touch controls.
void RegisterInterfaceTypes(TypeRegistry& registry);

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  // The engine's interface system, added (and the interface types registered) on first use.
  static UiSystem& Of(Engine& engine);

  Engine& engine() const { return engine_; }
  SpriteLibrary& sprites() { return sprites_; }
  // Every sprite of a resource folder ("Sprites/Tolvar2Icons") with its name, sorted by name.
  std::vector<std::shared_ptr<Sprite>> LoadAllSprites(std::string_view folder) { return sprites_.LoadAll(folder); }
  std::shared_ptr<Sprite> LoadSprite(std::string_view path) { return sprites_.Load(path); }
  // A texture by resource path (through the render system's textures when there is one).
  std::shared_ptr<Texture> LoadTexture(std::string_view path);

  // The screen the interface is laid out for: the render system's display when there is one, else
  // this size (1280 × 720 until set).
  int screenWidth() const;
  int screenHeight() const;
  void SetScreenSize(int width, int height);

  // Lays out every root canvas for the screen.
  void UpdateLayout();
  // Enabled graphics of every canvas in drawing order, laid out for the screen.
  std::vector<Graphic*> DrawOrder();

  // Draws the interface over the bound framebuffer of the current context (a no-op without one).
  void Draw(int width, int height);
  // Draws the 3D frame and the interface off-screen (or in the window) and reads the picture back;
  // empty when nothing can be drawn.
  Image CaptureScreen();
  bool SaveScreenshot(const std::filesystem::path& path);

 private:
  Engine& engine_;
  SpriteLibrary sprites_;
  std::unique_ptr<UiRenderer> renderer_;
  bool rendererFailed_ = false;
  int width_ = 1280;
  int height_ = 720;
};

// Adds the interface system to the engine (or returns the one it has).
inline UiSystem& EnableInterface(Engine& engine) { return UiSystem::Of(engine); }

}  // namespace eng
