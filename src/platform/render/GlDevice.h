#pragma once
// Internal: the OpenGL 3.3 core drawing device. Included only by the render library's own sources.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"

namespace eng {

struct EffectDraw {
  int kind = 0;  // 0 vignette, 1 tint
  float intensity = 0;
  Color color;
};

struct PassInfo {
  std::shared_ptr<RenderTexture> target;    // nullptr: the screen
  int x = 0, y = 0, width = 1, height = 1;  // pixels
  int clearFlags = 0;                       // CameraClearFlags
  bool multisample = true;                  // several samples per pixel where the target has them
  Color background;
  Vector3 lightDirection;  // travel direction of the sun's light
  Color lightColor;
  std::vector<EffectDraw> effects;
};

class GlDevice {
 public:
  GlDevice() = default;
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  // Needs a current context. False with `error` set when the shaders do not build.
  bool Init(std::string& error);
  std::string name() const;

  // The screen: framebuffer 0 of a window, or an own framebuffer of the given size when off-screen.
  void SetScreen(bool offscreen, int width, int height);
  // Makes the screen (the window, or the off-screen picture when headless) the drawing target again.
  void BindScreen();
  void DrawPass(const PassInfo& pass, DrawList& list, const RenderSettings& settings, RenderStats& stats);
  Image ReadScreen();
  Image ReadTarget(const RenderTexture& texture);
  // Frees device objects whose meshes and textures are gone.
  void Sweep();
  void Finish();

 private:
  struct MeshGpu {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t version = 0;
    GLsizei count = 0;
  };
  struct TexGpu {
    std::weak_ptr<Texture> owner;
    GLuint tex = 0;
    uint64_t version = 0;
  };
  struct TargetGpu {
    std::weak_ptr<RenderTexture> owner;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    GLint U(const char* name);
  };

  MeshGpu& MeshFor(const std::shared_ptr<Mesh>& mesh);
  GLuint TextureFor(const std::shared_ptr<Texture>& texture);
  TargetGpu& TargetFor(const std::shared_ptr<RenderTexture>& texture);
  bool Build(Program& p, const char* vs, const char* fs, std::string& error);
  void SetCommon(Program& p, const CameraView& view, const PassInfo& pass, const RenderSettings& settings);
  void BindMaterial(Program& p, const Material& m, bool dynamic);
  void DrawSky(const CameraView& view, const RenderSettings& settings);
  void DrawBatches(std::vector<DrawBatch*>& batches, Program& p, RenderStats& stats);
  void DrawDynamic(std::vector<DynamicDraw*>& draws, const CameraView& view, const PassInfo& pass,
                   const RenderSettings& settings, RenderStats& stats);
  static Image ReadBound(int width, int height);

  Program main_, dynamic_, sky_, effect_;
  GLuint instanceVbo_ = 0, dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0, emptyVao_ = 0, whiteTex_ = 0;
  GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
  bool offscreen_ = false;
  int screenWidth_ = 0, screenHeight_ = 0;
  std::unordered_map<uint64_t, MeshGpu> meshes_;
  std::unordered_map<uint64_t, TexGpu> textures_;
  std::unordered_map<uint64_t, TargetGpu> targets_;
  std::vector<InstanceData> staging_;
};

}  // namespace eng
