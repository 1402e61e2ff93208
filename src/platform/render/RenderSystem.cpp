/*
 * Runs the drawing of one engine: it keeps lists of renderers, cameras and lights, makes the
 * graphics device on first need, and turns the lists into one pass per camera. The late phase
 * decides whether a frame is wanted, draws it, writes due screenshots and then presents it, while
 * direct calls such as a screen capture draw at once. A pass gathers the enabled renderers into a
 * draw list culled for that camera and hands it to the device. The attached window surface, or
 * else the off-screen one, must be current before device calls. Physics steps feed the samples
 * from which mesh renderers interpolate.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/EglSurface.h"
#include "platform/render/GlDevice.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"

namespace eng {

struct RenderSystem::Device {
  GlDevice gl;
};

namespace {
// Constructors put themselves here and remember the previous system; the destructor puts that one
// back if it is still the active one.
RenderSystem* gActive = nullptr;

// A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each bound is the
// last matrix row plus or minus another row, giving left, right, bottom, top, near and far,
// positive on the inner side.
void FrustumPlanes(const Matrix4x4& m, float planes[6][4]) {
  auto row = [&](int r, float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = m.At(r, c);
  };
  float r0[4], r1[4], r2[4], r3[4];
  row(0, r0);
  row(1, r1);
  row(2, r2);
  row(3, r3);
  for (int i = 0; i < 4; ++i) {
    planes[0][i] = r3[i] + r0[i];
    planes[1][i] = r3[i] - r0[i];
    planes[2][i] = r3[i] + r1[i];
    planes[3][i] = r3[i] - r1[i];
    planes[4][i] = r3[i] + r2[i];
    planes[5][i] = r3[i] - r2[i];
  }
  for (int k = 0; k < 6; ++k) {
    float* p = planes[k];
    // Dividing by the normal's length makes a plane's result a true distance, which can be
    // compared with a sphere's radius. A zero normal is left as it is.
    float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (len > 0) {
      for (int i = 0; i < 4; ++i) p[i] /= len;
    }
  }
}

// Takes the element at `index` out by moving the last one into its place (the order is not kept);
// `indexOf` gives the moved element's record of its place.
template <class T, class IndexOf>
void RemoveAt(std::vector<T>& v, size_t index, IndexOf indexOf) {
  // Removing index 1 of 4 moves element 3 into slot 1 and records 1 as its place. The last element
  // needs no move and is just popped.
  if (index + 1 != v.size()) {
    v[index] = v.back();
    indexOf(v[index]) = index;
  }
  v.pop_back();
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderOptions options)
    : engine_(engine), options_(options), materials_(engine.resources().root()) {
  ownDisplay_.SetResolution(options.width, options.height, false);
  previousActive_ = gActive;
  gActive = this;
}

RenderSystem::~RenderSystem() {
  // Drawing objects go while their context is still current.
  if (device_) {
    // The device was made on this same surface, because AttachSurface drops the device before it
    // changes surfaces.
    RenderSurface* s = surface_ ? surface_ : headlessSurface_.get();
    if (s) s->MakeCurrent();
    device_.reset();
  }
  headlessSurface_.reset();
  // Renderers may outlive the system. Without this, their later OnDisable or OnDestroy would call
  // into a destroyed object.
  for (Renderer* r : renderers_) r->system_ = nullptr;
  if (gActive == this) gActive = previousActive_;
}

RenderSystem* RenderSystem::Active() { return gActive; }

// Switching surfaces throws the device away while its old context is current; the next
// EnsureDevice makes a new one. Clearing deviceFailed_ gives the new surface a fresh attempt after
// an earlier failure. The surface is held as a plain pointer and is not owned here.
void RenderSystem::AttachSurface(RenderSurface* surface, Display* display) {
  if (device_) {
    RenderSurface* old = surface_ ? surface_ : headlessSurface_.get();
    if (old) old->MakeCurrent();
    device_.reset();
  }
  headlessSurface_.reset();
  surface_ = surface;
  display_ = display ? display : &ownDisplay_;
  deviceFailed_ = false;
}

bool RenderSystem::EnsureDevice() {
  if (device_) return true;
  // A failure is remembered, so the error is logged once and not on every frame, until another
  // surface is attached.
  if (deviceFailed_) return false;
  std::string error;
  if (!surface_) {
    headlessSurface_ = EglSurface::Create(display_->width(), display_->height(), error);
    if (!headlessSurface_) {
      deviceFailed_ = true;
      Log::Error("Drawing off-screen is not possible: " + error);
      return false;
    }
  }
  RenderSurface* s = surface_ ? surface_ : headlessSurface_.get();
  if (!s->MakeCurrent()) {
    deviceFailed_ = true;
    Log::Error("Drawing is not possible: the drawing context cannot be made current");
    return false;
  }
  // The device stays local until Init succeeds, so a set device_ means one that is ready for use.
  auto device = std::make_unique<Device>();
  if (!device->gl.Init(error)) {
    deviceFailed_ = true;
    Log::Error("Drawing is not possible: " + error);
    return false;
  }
  deviceName_ = device->gl.name();
  device_ = std::move(device);
  return true;
}

void RenderSystem::Add(Renderer& r) {
  // A second registration would put the renderer in the list twice, while it can record just one
  // place.
  if (r.system_ == this) return;
  r.system_ = this;
  r.systemIndex_ = renderers_.size();
  renderers_.push_back(&r);
  if (auto* m = dynamic_cast<MeshRenderer*>(&r)) {
    r.meshIndex_ = sampled_.size();
    // Version 0 marks a placement that has not been sampled yet. The transform's address is kept,
    // so the entry must go before the transform does.
    sampled_.push_back({m, &m->transform(), 0});
  }
}

void RenderSystem::Remove(Renderer& r) {
  if (r.system_ != this) return;
  r.system_ = nullptr;
  // Both lists fill the gap with their last element, so the moved renderer's stored index must be
  // updated in the list concerned; a stale index would later take out the wrong entry.
  RemoveAt(renderers_, r.systemIndex_, [](Renderer* moved) -> size_t& { return moved->systemIndex_; });
  if (dynamic_cast<MeshRenderer*>(&r)) {
    RemoveAt(sampled_, r.meshIndex_, [](Sampled& moved) -> size_t& { return moved.renderer->meshIndex_; });
  }
}

void RenderSystem::Add(Camera& c) {
  // Cameras keep the order in which they were added, which decides between equal depths.
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderSystem::Remove(Camera& c) {
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}

// The order of adding matters here too: the first enabled light in the list lights the frame.
void RenderSystem::Add(Light& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}

void RenderSystem::Remove(Light& l) { lights_.erase(std::remove(lights_.begin(), lights_.end(), &l), lights_.end()); }

std::vector<Camera*> RenderSystem::SortedCameras() const {
  std::vector<Camera*> out;
  for (Camera* c : cameras_) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  // Pictures first (an interface image may show them on screen), then by depth; ties keep order.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
    bool ta = a->targetTexture() != nullptr, tb = b->targetTexture() != nullptr;
    if (ta != tb) return ta;
    return a->depth() < b->depth();
  });
  return out;
}

void RenderSystem::PhysicsStep(Engine&, float) {
  // The count rises before sampling, so the samples taken below carry the number of this step.
  ++physicsSteps_;
  for (Sampled& s : sampled_) {
    // Not moved since its last sample: it stands where that one put it, and the renderer is not read.
    const uint64_t version = s.transform->version();
    if (version == s.version) continue;
    MeshRenderer& m = *s.renderer;
    // The stored version stays old for a skipped renderer, so it is sampled once it is enabled and
    // interpolating again.
    if (!m.isActiveAndEnabled() || !m.interpolate()) continue;
    m.SamplePhysicsStep();
    s.version = version;
  }
}

bool RenderSystem::DrawFrame() {
  if (!EnsureDevice()) return false;
  RenderSurface* s = surface_ ? surface_ : headlessSurface_.get();
  // The cast holds because headlessSurface_ is filled solely from EglSurface::Create. The size
  // follows the display, which may have changed since the last frame.
  if (!surface_) static_cast<EglSurface*>(s)->SetSize(display_->width(), display_->height());
  s->MakeCurrent();
  GlDevice& gl = device_->gl;
  int sw = s->drawableWidth(), sh = s->drawableHeight();
  gl.SetScreen(s->offscreen(), sw, sh);
  stats_ = {};
  // Raised before gathering, because renderers stamp themselves visible with this number; the
  // first frame is 1, which leaves 0 to mean not seen yet.
  ++renderedFrames_;

  // The settings' sun stands in until an enabled light replaces both direction and colour.
  Vector3 lightDir = settings_.sunDirection;
  Color lightColor = settings_.sunColor * settings_.sunIntensity;
  for (Light* l : lights_) {
    if (!l->isActiveAndEnabled()) continue;
    lightDir = l->transform().forward();
    lightColor = l->color_ * l->intensity_;
    break;
  }

  const QualityLevel& q = quality_.current();
  DrawList list;
  std::vector<Camera*> cams = SortedCameras();
  if (cams.empty()) {
    // Nothing looks at the world: show the sky colour rather than whatever the buffer held.
    CameraView v;
    list.Begin(v);
    PassInfo pass;
    pass.width = sw;
    pass.height = sh;
    pass.clearFlags = 1;
    pass.background = settings_.skyHorizonColor;
    gl.DrawPass(pass, list, settings_, stats_);
  }
  for (Camera* cam : cams) {
    int tw = 0, th = 0;
    cam->TargetSize(tw, th);
    // A camera without a picture covers the real drawable size of the surface, whatever TargetSize
    // gave.
    if (!cam->targetTexture()) {
      tw = sw;
      th = sh;
    }
    Rect r = cam->rect();
    PassInfo pass;
    pass.target = cam->targetTexture();
    // The camera's rectangle is a fraction of the target. On a 1280 pixel wide screen, x 0.5 and
    // width 1 give x 640 and width 1280, cut to 640 below. With x at 1 nothing is left and the
    // camera is skipped.
    pass.x = static_cast<int>(std::lround(mathf::Clamp01(r.x) * tw));
    pass.y = static_cast<int>(std::lround(mathf::Clamp01(r.y) * th));
    pass.width = std::max(1, static_cast<int>(std::lround(mathf::Clamp01(r.width) * tw)));
    pass.height = std::max(1, static_cast<int>(std::lround(mathf::Clamp01(r.height) * th)));
    pass.width = std::min(pass.width, tw - pass.x);
    pass.height = std::min(pass.height, th - pass.y);
    if (pass.width <= 0 || pass.height <= 0) continue;
    pass.clearFlags = static_cast<int>(cam->clearFlags());
    pass.multisample = cam->allowMSAA();
    pass.background = cam->backgroundColor();
    pass.lightDirection = lightDir;
    pass.lightColor = lightColor;
    if (q.imageEffects) {
      for (ImageEffect* e : cam->gameObject().GetComponents<ImageEffect>()) {
        if (!e->isActiveAndEnabled()) continue;
        EffectDraw d;
        // The comparison is exact: any text other than "Tint" gives kind 0.
        d.kind = e->effect_ == "Tint" ? 1 : 0;
        d.intensity = e->intensity_;
        d.color = e->color_;
        pass.effects.push_back(d);
      }
    }

    CameraView v;
    Transform& t = cam->transform();
    v.position = t.position();
    Quaternion rot = t.rotation();
    v.forward = rot * Vector3::Forward();
    v.right = rot * Vector3::Right();
    v.up = rot * Vector3::Up();
    v.view = cam->worldToCameraMatrix();
    v.projection = cam->projectionMatrix();
    v.viewProjection = v.projection * v.view;
    // The planes come from the full projection; the quality level's draw distance shortens farClip
    // alone. With a far plane of 1000 and a draw distance of 400, farClip becomes 400 and
    // projectionFar stays 1000.
    FrustumPlanes(v.viewProjection, v.planes);
    v.farClip = cam->farClipPlane();
    v.projectionFar = v.farClip;
    if (q.drawDistance > 0) v.farClip = std::min(v.farClip, q.drawDistance);
    v.cullingMask = cam->cullingMask();
    v.layerDistances = cam->layerCullDistances().data();
    v.sphericalCulling = cam->layerCullSpherical();
    list.Begin(v);
    for (Renderer* rd : renderers_) {
      if (rd->isActiveAndEnabled()) rd->Gather(list);
    }
    stats_.culled += list.culled;
    stats_.particles += list.particles;
    gl.DrawPass(pass, list, settings_, stats_);
    ++stats_.cameras;
    if (pass.target) ++pass.target->renderCount_;
  }
  if (overlay_) {
    // The last pass may have drawn into a camera's picture: the overlay goes onto the screen.
    gl.BindScreen();
    overlay_(sw, sh);
  }
  if (renderedFrames_ % 120 == 0) gl.Sweep();
  return true;
}

bool RenderSystem::Render() { return DrawFrame(); }

void RenderSystem::Finish() {
  if (device_) device_->gl.Finish();
}

Image RenderSystem::CaptureScreen() {
  if (!DrawFrame()) return {};
  Image img = device_->gl.ReadScreen();
  // Sets the fourth byte of each pixel, so that the picture is opaque whatever alpha the drawing
  // left behind.
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path) {
  Image img = CaptureScreen();
  if (img.empty()) {
    Log::Error(path.string() + ": no screenshot written, nothing could be drawn");
    return false;
  }
  return img.SavePng(path);
}

// At frame 100 a delay of 5 is due at frame 105; a negative delay counts as 0.
void RenderSystem::RequestScreenshot(std::filesystem::path path, int afterFrames) {
  screenshots_.push_back(
      {std::move(path), engine_.time().frameCount() + static_cast<uint64_t>(std::max(0, afterFrames))});
}

// Gives an empty image when no device exists yet, since nothing can have been drawn into the
// texture.
Image RenderSystem::ReadRenderTexture(const RenderTexture& texture) {
  if (!device_) return {};
  RenderSurface* s = surface_ ? surface_ : headlessSurface_.get();
  s->MakeCurrent();
  return device_->gl.ReadTarget(texture);
}

void RenderSystem::WriteDueScreenshots(bool drewThisFrame) {
  uint64_t now = engine_.time().frameCount();
  // The index moves on just for requests still waiting; erasing one brings the next into the same
  // slot.
  for (size_t i = 0; i < screenshots_.size();) {
    if (screenshots_[i].frame > now) {
      ++i;
      continue;
    }
    if (drewThisFrame) {
      Image img = device_->gl.ReadScreen();
      for (size_t k = 3; k < img.pixels.size(); k += 4) img.pixels[k] = 255;
      if (img.SavePng(screenshots_[i].path)) Log::Info("Screenshot written to " + screenshots_[i].path.string());
    } else {
      // A request whose frame could not be drawn is dropped with the others that are due, not
      // tried again.
      Log::Error(screenshots_[i].path.string() + ": no screenshot written, nothing could be drawn");
    }
    screenshots_.erase(screenshots_.begin() + static_cast<long>(i));
  }
}

void RenderSystem::LateFrame(Engine& engine) {
  uint64_t now = engine.time().frameCount();
  bool due = std::any_of(screenshots_.begin(), screenshots_.end(), [&](const Screenshot& s) { return s.frame <= now; });
  bool draw = surface_ != nullptr || options_.drawEveryFrameHeadless || due;
  bool drew = draw && DrawFrame();
  // Reading comes before Present, because the back buffer's contents are not guaranteed after a
  // swap.
  if (due) WriteDueScreenshots(drew);
  if (surface_ && drew) surface_->Present();
}

void RenderSystem::ApplySceneSettings(const nlohmann::json& section) {
  // The section is applied to fresh defaults, so nothing carries over from the scene before. If
  // Apply throws, settings_ keeps its old values.
  RenderSettings fresh;
  fresh.Apply(section, "scene '" + engine_.scenes().activeScene().name() + "'");
  settings_ = fresh;
  sceneHadSettings_ = true;
}

void RenderSystem::SceneLoaded(Engine&) {
  // A scene without a "render" section gets the defaults. The section must therefore be applied
  // before this call, which clears the flag for the next load.
  if (!sceneHadSettings_) settings_ = RenderSettings{};
  sceneHadSettings_ = false;
}

RenderSystem& EnableRendering(Engine& engine, RenderOptions options) {
  // With a system already present, the given options are not used.
  if (auto* existing = engine.GetSystem<RenderSystem>()) return *existing;
  RegisterRenderTypes(TypeRegistry::Get());
  RenderSystem& rs = engine.AddSystem<RenderSystem>(engine, options);
  engine.scenes().RegisterSettingsHandler("render", [](Engine& e, const nlohmann::json& section) {
    if (auto* system = e.GetSystem<RenderSystem>()) system->ApplySceneSettings(section);
  });
  // Drawing components enabled before drawing was switched on.
  for (Renderer* r : engine.FindObjectsOfType<Renderer>()) {
    if (r->isActiveAndEnabled()) rs.Add(*r);
  }
  for (Camera* c : engine.FindObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled()) rs.Add(*c);
  }
  for (Light* l : engine.FindObjectsOfType<Light>()) {
    if (l->isActiveAndEnabled()) rs.Add(*l);
  }
  return rs;
}

bool SaveScreenshot(Engine& engine, const std::filesystem::path& path) {
  return EnableRendering(engine).SaveScreenshot(path);
}

}  // namespace eng
