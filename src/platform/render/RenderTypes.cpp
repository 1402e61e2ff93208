/*
 * Describes the drawing components to the type registry, tying text names to their members so that
 * values can be set by field name. EnableRendering calls it before it adds the render system. The
 * registered members are plain stored values; the drawing code picks them up later, for example
 * when a material path is first needed or a camera's pass is set up. A renamed field or enum
 * string therefore changes what data files must say, while renaming the C++ member alone does not.
 */
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace eng {

void RegisterRenderTypes(TypeRegistry& reg) {
  // This call takes no registry and writes to TypeRegistry::Get(). EnableRendering passes that
  // same registry as reg, so the record and the components end up together.
  RegisterRenderSettingsType();
  // The numbers behind these names matter as well: DrawFrame casts the camera's value to int for
  // the pass.
  reg.RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                          {"SolidColor", CameraClearFlags::SolidColor},
                                                          {"Depth", CameraClearFlags::Depth},
                                                          {"Nothing", CameraClearFlags::Nothing}});
  reg.RegisterComponent<MeshRenderer>("MeshRenderer", [](ClassBuilder<MeshRenderer>& b) {
    // Material and mesh are registered as text. Writing a new path or name loads nothing by
    // itself; sharedMaterial() and mesh() notice the difference from the name they loaded last and
    // fetch the new one on their next call.
    b.Field("material", &MeshRenderer::materialPath_)
        .Field("color", &MeshRenderer::color_)
        .Field("mesh", &MeshRenderer::meshName_)
        .Field("meshCenter", &MeshRenderer::meshCenter_)
        .Field("meshRotation", &MeshRenderer::meshRotation_)
        .Field("meshScale", &MeshRenderer::meshScale_)
        .Field("interpolate", &MeshRenderer::interpolate_);
  });
  reg.RegisterComponent<BoxSetRenderer>("BoxSetRenderer", [](ClassBuilder<BoxSetRenderer>& b) {
    // The centers decide how many boxes there are. Sizes and colors may be shorter lists, in which
    // case their last entry serves the remaining boxes; an empty sizes list gives boxes of size
    // one, and an empty colors list leaves the tint alone.
    b.Field("material", &BoxSetRenderer::materialPath_)
        .Field("color", &BoxSetRenderer::color_)
        .Field("mesh", &BoxSetRenderer::meshName_)
        .Field("centers", &BoxSetRenderer::centers_)
        .Field("sizes", &BoxSetRenderer::sizes_)
        .Field("colors", &BoxSetRenderer::colors_);
  });
  reg.RegisterComponent<Camera>("Camera", [](ClassBuilder<Camera>& b) {
    // The screen rectangle is split into position and size, and DrawFrame reads the camera's
    // rectangle as fractions of the target from 0 to 1.
    b.Field("fieldOfView", &Camera::fieldOfView_)
        .Field("nearClipPlane", &Camera::nearClipPlane_)
        .Field("farClipPlane", &Camera::farClipPlane_)
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("layerCullDistances", &Camera::layerCullDistances_)
        .Field("layerCullSpherical", &Camera::layerCullSpherical_)
        .Field("rectPosition", &Camera::rectPosition_)
        .Field("rectSize", &Camera::rectSize_)
        .Field("depth", &Camera::depth_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("allowMSAA", &Camera::allowMSAA_)
        .Field("targetWidth", &Camera::targetWidth_)
        .Field("targetHeight", &Camera::targetHeight_);
  });
  reg.RegisterComponent<ImageEffect>("ImageEffect", [](ClassBuilder<ImageEffect>& b) {
    // The effect is free text here, so a misspelt name is not refused at this point; DrawFrame
    // compares it with "Tint" when it builds the pass.
    b.Field("effect", &ImageEffect::effect_)
        .Field("intensity", &ImageEffect::intensity_)
        .Field("color", &ImageEffect::color_);
  });
  // There is no direction field, since DrawFrame takes the light's direction from its transform's
  // forward axis and multiplies color by intensity.
  reg.RegisterComponent<Light>(
      "Light", [](ClassBuilder<Light>& b) { b.Field("color", &Light::color_).Field("intensity", &Light::intensity_); });
  reg.RegisterComponent<ParticleSystem>("ParticleSystem", [](ClassBuilder<ParticleSystem>& b) {
    // Start and end values of size and color are separate fields, so one end can be set without
    // the other.
    b.Field("material", &ParticleSystem::materialPath_)
        .Field("color", &ParticleSystem::color_)
        .Field("looping", &ParticleSystem::looping_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("duration", &ParticleSystem::duration_)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled_)
        .Field("emissionRate", &ParticleSystem::emissionRate_)
        .Field("maxParticles", &ParticleSystem::maxParticles_)
        .Field("startLifetime", &ParticleSystem::startLifetime_)
        .Field("startSpeed", &ParticleSystem::startSpeed_)
        .Field("startSize", &ParticleSystem::startSize_)
        .Field("endSize", &ParticleSystem::endSize_)
        .Field("startColor", &ParticleSystem::startColor_)
        .Field("endColor", &ParticleSystem::endColor_)
        .Field("gravityModifier", &ParticleSystem::gravityModifier_)
        .Field("shapeAngle", &ParticleSystem::shapeAngle_)
        .Field("shapeRadius", &ParticleSystem::shapeRadius_)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime_);
  });
  reg.RegisterComponent<TrailRenderer>("TrailRenderer", [](ClassBuilder<TrailRenderer>& b) {
    b.Field("material", &TrailRenderer::materialPath_)
        .Field("color", &TrailRenderer::color_)
        .Field("time", &TrailRenderer::time_)
        .Field("startWidth", &TrailRenderer::startWidth_)
        .Field("endWidth", &TrailRenderer::endWidth_)
        .Field("startColor", &TrailRenderer::startColor_)
        .Field("endColor", &TrailRenderer::endColor_)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance_)
        .Field("emitting", &TrailRenderer::emitting_);
  });
}

}  // namespace eng
