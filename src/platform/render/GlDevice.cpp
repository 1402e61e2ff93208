/*
 * Draws gathered draw lists with OpenGL 3.3 and reads the results back. Init builds the shader
 * programs and shared buffers and must succeed before drawing; SetScreen then gives the size and
 * kind of the screen. DrawPass handles one camera: it binds the target, clears, and draws opaque
 * batches, sky, transparent batches, dynamic geometry and effects in that order. Meshes, textures
 * and targets are uploaded on first use, cached by id and remade when their version or size
 * changes, until Sweep frees those whose owners are gone. The same GL context has to be current
 * for all of this, including destruction.
 */
#include "platform/render/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/render/GlProgram.h"

namespace eng {

namespace {

const char* kMainVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec4 uUVTransform;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uUnlit;
out vec3 vLight;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vUV = aUV * uUVTransform.zw + uUVTransform.xy;
  vColor = aColor * iColor;
  // Lit per vertex: a box face has one normal, so its light is the same at every pixel and the
  // software rasteriser is spared the work per pixel; curved meshes get their light interpolated.
  vLight = vec3(1.0);
  if (uUnlit == 0) {
    vec3 n = normalize(mat3(m) * aNormal);
    float ndl = max(dot(n, -uSunDir), 0.0);
    // A little more ambient from above than from below keeps shaded faces apart.
    float sky = 0.8 + 0.2 * n.y;
    // Colours are authored as seen on screen and lit in linear space with gamma 2 (close to the
    // screen's curve and cheap): sqrt(albedo * light) with albedo = colour², that is colour × sqrt(light).
    vLight = sqrt(uAmbient * sky + uSunColor * ndl);  // light amounts are linear already
  }
  gl_Position = uViewProj * w;
}
)";

// Shared by the mesh and dynamic fragment shaders. The factor f is the share of the original
// colour that remains. Linear fog from 10 to 50 leaves (50 - 30) / 40 = 0.5 at distance 30, and
// the max() prevents a division by zero when start and end coincide. With density 0.02, both
// exponential modes leave about 0.37 at distance 50, but at 100 the plain one leaves 0.14 and the
// squared one 0.02.
const char* kFogGlsl = R"(
uniform int uFogMode;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec3 uCamPos;
vec3 ApplyFog(vec3 rgb, vec3 world) {
  if (uFogMode == 0) return rgb;
  float d = length(world - uCamPos);
  float f;
  if (uFogMode == 1) f = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4);
  else if (uFogMode == 2) f = exp(-uFogParams.z * d);
  else { float e = uFogParams.z * d; f = exp(-e * e); }
  return mix(uFogColor, rgb, clamp(f, 0.0, 1.0));
}
)";

// Light is applied before fog, so the fog colour itself is not darkened by shade. This text has no
// version line, because Init puts that and the fog code in front of it.
const char* kMainFsBody = R"(
in vec3 vLight;
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTex, vUV);
  // The fog depends on each pixel's distance, so it stays per pixel.
  fragColor = vec4(ApplyFog(c.rgb * vLight, vWorld), c.a);
}
)";

// Dynamic vertices arrive in world space, so there is no model matrix and the position serves
// directly for the fog distance.
const char* kDynVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uUVTransform;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vWorld = aPos;
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uSoft set, the quad becomes a round sprite: alpha is full at the centre, 0.75 halfway out
// and 0 at the rim, and the clamp keeps the corners at 0. This uses the raw texture coordinates,
// so they must run from 0 to 1 across the sprite. The material's offset and scale apply only when
// the texture is sampled.
const char* kDynFsBody = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uSoft;
uniform vec4 uUVTransform;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uSoft == 1) {
    float r = length(vUV * 2.0 - 1.0);
    c.a *= clamp(1.0 - r * r, 0.0, 1.0);
  } else {
    c *= texture(uTex, vUV * uUVTransform.zw + uUVTransform.xy);
  }
  fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// Makes one triangle from the vertex number alone: (-1,-1), (3,-1), (-1,3), which covers the whole
// viewport without a seam. Its depth is 1.0, the far plane. It winds counter-clockwise while
// DrawPass treats clockwise as the front, so face culling must be off when it is drawn.
const char* kFullVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Turns each pixel back into a view direction and colours it by height. Below the horizon the
// ground colour is reached quickly, at dir.y = -1/6. With fog on, everything at or below the
// horizon takes the fog colour, which fades out up to dir.y = 0.22, so that fogged distant objects
// merge into the sky.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uFogOn;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(p.xyz / p.w);
  vec3 rgb = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.6))
                          : mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  if (uFogOn == 1) rgb = mix(uFogColor, rgb, smoothstep(0.0, 0.22, dir.y));
  fragColor = vec4(rgb, 1.0);
}
)";

// Kind 0 darkens or tints towards the edges: nothing within 0.6 of the centre, about 0.35 of the
// intensity at the middle of an edge and about 0.91 in a corner. Other kinds cover the screen
// evenly.
const char* kEffectFs = R"(#version 330 core
in vec2 vNdc;
uniform int uKind;
uniform float uIntensity;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
  float a = uKind == 0 ? smoothstep(0.6, 1.6, length(vNdc)) * uIntensity : uIntensity;
  fragColor = vec4(uColor, clamp(a, 0.0, 1.0));
}
)";

}  // namespace

// Looks up a uniform once per program and remembers it. A name the program does not use gives -1,
// which is cached too and which glUniform calls ignore. SetCommon depends on that when it sets the
// sun and ambient values on the dynamic program, which has no lighting.
GLint GlDevice::Program::U(const char* name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(id, name);
  uniforms.emplace(name, loc);
  return loc;
}

bool GlDevice::Build(Program& p, const char* vs, const char* fs, std::string& error) {
  p.id = BuildGlProgram(vs, fs, error);
  return p.id != 0;
}

bool GlDevice::Init(std::string& error) {
  // GLSL wants the version line ahead of everything else, so it is joined on before the shared fog
  // code.
  std::string head = "#version 330 core\n";
  if (!Build(main_, kMainVs, (head + kFogGlsl + kMainFsBody).c_str(), error)) return false;
  if (!Build(dynamic_, kDynVs, (head + kFogGlsl + kDynFsBody).c_str(), error)) return false;
  if (!Build(sky_, kFullVs, kSkyFs, error)) return false;
  if (!Build(effect_, kFullVs, kEffectFs, error)) return false;

  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  glGenBuffers(1, &dynIbo_);
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  // The index buffer binding is stored in the vertex array object, so it has to be made while
  // dynVao_ is bound. DrawDynamic then only binds the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
  const GLsizei stride = sizeof(DynamicVertex);
  glEnableVertexAttribArray(0);
  // Each attribute remembers the buffer bound at this moment, dynVbo_. Refilling that buffer later
  // needs no new pointers as long as the layout of DynamicVertex is matched here.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynamicVertex, color)));
  glBindVertexArray(0);

  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  // Stands in for a missing texture: multiplying by white leaves the vertex and material colour as
  // it is, so the shaders need no untextured variant.
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // One check at the end is enough, since GL keeps an error flag until it is read.
  GLenum e = glGetError();
  if (e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

std::string GlDevice::name() const {
  const GLubyte* r = glGetString(GL_RENDERER);
  const GLubyte* v = glGetString(GL_VERSION);
  return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " | " + (v ? reinterpret_cast<const char*>(v) : "?");
}

GlDevice::~GlDevice() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
  for (auto& [id, t] : targets_) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }
  // The off-screen framebuffer exists only if SetScreen was ever asked for one.
  if (screenFbo_) {
    glDeleteFramebuffers(1, &screenFbo_);
    glDeleteRenderbuffers(1, &screenColor_);
    glDeleteRenderbuffers(1, &screenDepth_);
  }
  GLuint buffers[] = {instanceVbo_, dynVbo_, dynIbo_};
  glDeleteBuffers(3, buffers);
  GLuint vaos[] = {dynVao_, emptyVao_};
  glDeleteVertexArrays(2, vaos);
  glDeleteTextures(1, &whiteTex_);
  for (Program* p : {&main_, &dynamic_, &sky_, &effect_}) {
    if (p->id) glDeleteProgram(p->id);
  }
}

void GlDevice::BindScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? screenFbo_ : 0);
  glViewport(0, 0, screenWidth_, screenHeight_);
}

// Off screen, this makes a framebuffer the size of the screen and reallocates its storage only
// when needed; the object names are kept. For a window it just records the size, because
// framebuffer 0 belongs to the window system.
void GlDevice::SetScreen(bool offscreen, int width, int height) {
  offscreen_ = offscreen;
  if (offscreen && (width != screenWidth_ || height != screenHeight_ || !screenFbo_)) {
    if (!screenFbo_) {
      glGenFramebuffers(1, &screenFbo_);
      glGenRenderbuffers(1, &screenColor_);
      glGenRenderbuffers(1, &screenDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
  }
  screenWidth_ = width;
  screenHeight_ = height;
}

// Returns the device copy of a mesh, uploading it when the cached version differs. An upload
// leaves no vertex array bound and changes the array buffer binding, so callers must bind their
// own afterwards.
GlDevice::MeshGpu& GlDevice::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  MeshGpu& g = meshes_[mesh->id()];
  if (g.version == mesh->version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  // The owner is held weakly: the cache does not keep a mesh alive, and Sweep can tell when it is
  // gone.
  g.owner = mesh;
  g.version = mesh->version();
  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  const auto& uv = mesh->uv();
  const auto& c = mesh->colors();
  std::vector<float> data;
  // Each vertex takes 12 floats: position 3, normal 3, texture coordinates 2, colour 4. The
  // attribute offsets 0, 3, 6 and 8 below follow this order and must change with it.
  data.reserve(v.size() * 12);
  for (size_t i = 0; i < v.size(); ++i) {
    // Normal, coordinate and colour arrays may be shorter than the vertex array; the gaps are
    // filled with up, zero and white.
    Vector3 nn = i < n.size() ? n[i] : Vector3::Up();
    Vector2 t = i < uv.size() ? uv[i] : Vector2{};
    Color col = i < c.size() ? c[i] : Color::White();
    data.insert(data.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, t.x, t.y, col.r, col.g, col.b, col.a});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  const auto& idx = mesh->triangles();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  // Instance attributes (model matrix columns and colour) are pointed at the instance buffer per batch.
  for (GLuint a = 4; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
    glVertexAttribDivisor(a, 1);
  }
  // Unbound at once, so that a later index buffer binding cannot alter this mesh's array.
  glBindVertexArray(0);
  g.count = static_cast<GLsizei>(idx.size());
  return g;
}

// Gives a usable texture in each case: white for none or an empty picture, the colour attachment
// for a render texture, otherwise the cached upload. It may bind textures along the way, so the
// caller binds the result itself.
GLuint GlDevice::TextureFor(const std::shared_ptr<Texture>& texture) {
  if (!texture) return whiteTex_;
  if (texture->isRenderTexture()) {
    auto rt = std::static_pointer_cast<RenderTexture>(texture);
    return TargetFor(rt).color;
  }
  if (texture->image().empty()) return whiteTex_;
  TexGpu& g = textures_[texture->id()];
  if (g.version == texture->version()) return g.tex;
  if (!g.tex) glGenTextures(1, &g.tex);
  g.owner = texture;
  g.version = texture->version();
  glBindTexture(GL_TEXTURE_2D, g.tex);
  const Image& img = texture->image();
  // Rows go bottom-up on the device, so texture coordinate v = 0 is the picture's bottom edge.
  std::vector<uint8_t> flipped(img.pixels.size());
  size_t row = static_cast<size_t>(img.width) * 4;
  // Copies rows in reverse: in a picture 4 rows high, device row 0 comes from picture row 3.
  for (int y = 0; y < img.height; ++y) {
    std::memcpy(&flipped[static_cast<size_t>(y) * row], &img.pixels[static_cast<size_t>(img.height - 1 - y) * row],
                row);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  bool linear = texture->filterMode == FilterMode::Bilinear;
  // Nearest filtering reads the full-size level only, so the mipmaps matter just for the bilinear
  // case.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.tex;
}

// Finds or makes the framebuffer behind a render texture. A change of size reallocates the storage
// under the same GL names and loses the old contents.
GlDevice::TargetGpu& GlDevice::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
  TargetGpu& g = targets_[texture->id()];
  if (g.fbo && g.width == texture->width() && g.height == texture->height()) return g;
  if (!g.fbo) {
    glGenFramebuffers(1, &g.fbo);
    glGenTextures(1, &g.color);
    glGenRenderbuffers(1, &g.depth);
  }
  g.owner = texture;
  g.width = texture->width();
  g.height = texture->height();
  glBindTexture(GL_TEXTURE_2D, g.color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The target has no mipmaps, and GL's default minifying filter would treat the texture as
  // incomplete without them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
  GLint previous = 0;
  // A material can use a render texture in the middle of a pass, which brings TextureFor here. The
  // framebuffer being drawn to is therefore remembered and bound again afterwards.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return g;
}

// Frees the device objects of meshes, textures and targets whose owners no longer exist. erase
// returns the next element, so the iterator advances by hand only when nothing was removed.
void GlDevice::Sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    if (it->second.owner.expired()) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteTextures(1, &it->second.color);
      glDeleteRenderbuffers(1, &it->second.depth);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
}

// Blocks until the device has completed the commands issued so far.
void GlDevice::Finish() { glFinish(); }

// Makes the program current and sets what stays the same for a whole pass. It has to run before
// BindMaterial, whose glUniform calls go to whichever program is current.
void GlDevice::SetCommon(Program& p, const CameraView& view, const PassInfo& pass, const RenderSettings& s) {
  glUseProgram(p.id);
  glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, view.viewProjection.Data());
  glUniform3f(p.U("uCamPos"), view.position.x, view.position.y, view.position.z);
  // The numbers must match the branches of ApplyFog; a mode that is neither linear nor exponential
  // becomes 3.
  int mode = !s.fog ? 0 : (s.fogMode == FogMode::Linear ? 1 : (s.fogMode == FogMode::Exponential ? 2 : 3));
  glUniform1i(p.U("uFogMode"), mode);
  glUniform3f(p.U("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
  glUniform3f(p.U("uFogParams"), s.fogStartDistance, s.fogEndDistance, s.fogDensity);
  Vector3 d = pass.lightDirection.Normalized();
  // A unit vector has squared length 1, so falling below 0.5 means that there was no usable
  // direction, and the light then shines straight down.
  if (d.SqrMagnitude() < 0.5f) d = Vector3::Down();
  glUniform3f(p.U("uSunDir"), d.x, d.y, d.z);
  glUniform3f(p.U("uSunColor"), pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
  glUniform3f(p.U("uAmbient"), s.ambientLight.r, s.ambientLight.g, s.ambientLight.b);
  glUniform1i(p.U("uTex"), 0);
}

// Sets the texture, its transform and the blend function. Blending itself is switched by DrawPass,
// so the function chosen here has no effect on opaque batches.
void GlDevice::BindMaterial(Program& p, const Material& m, bool dynamic) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureFor(m.texture));
  glUniform4f(p.U("uUVTransform"), m.textureOffset.x, m.textureOffset.y, m.textureScale.x, m.textureScale.y);
  // The dynamic shader has no light and hence no uUnlit.
  if (!dynamic) glUniform1i(p.U("uUnlit"), m.unlit ? 1 : 0);
  // Drawing 0.8 with alpha 0.5 over 0.4 gives 0.8 when additive and 0.6 with ordinary blending.
  if (m.blend == BlendMode::Additive) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  } else {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void GlDevice::DrawSky(const CameraView& view, const RenderSettings& s) {
  Matrix4x4 rotOnly = view.view;
  // Removing the translation column puts the eye at the origin, so the unprojected far points are
  // directions and the sky does not shift as the camera moves.
  rotOnly.m[3][0] = rotOnly.m[3][1] = rotOnly.m[3][2] = 0;
  Matrix4x4 inv = (view.projection * rotOnly).Inverse();
  glUseProgram(sky_.id);
  glUniformMatrix4fv(sky_.U("uInvViewProj"), 1, GL_FALSE, inv.Data());
  glUniform3f(sky_.U("uTop"), s.skyTopColor.r, s.skyTopColor.g, s.skyTopColor.b);
  glUniform3f(sky_.U("uHorizon"), s.skyHorizonColor.r, s.skyHorizonColor.g, s.skyHorizonColor.b);
  glUniform3f(sky_.U("uGround"), s.skyGroundColor.r, s.skyGroundColor.g, s.skyGroundColor.b);
  glUniform1i(sky_.U("uFogOn"), s.fog ? 1 : 0);
  glUniform3f(sky_.U("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
  // The sky lies exactly at depth 1.0, the value depth was cleared to, so a strict less-than test
  // would reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // The triangle uses no vertex data, but the core profile still requires a vertex array to be
  // bound.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Uploads the instances of all the batches in one go, then issues one instanced draw per batch
// with the attributes pointed at its share of the buffer. The main program must be current with
// its common uniforms set.
void GlDevice::DrawBatches(std::vector<DrawBatch*>& batches, Program& p, RenderStats& stats) {
  size_t total = 0;
  for (DrawBatch* b : batches) total += b->instances.size();
  if (total == 0) return;
  staging_.clear();
  staging_.reserve(total);
  for (DrawBatch* b : batches) staging_.insert(staging_.end(), b->instances.begin(), b->instances.end());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(InstanceData)), staging_.data(),
               GL_STREAM_DRAW);
  size_t offset = 0;
  const GLsizei stride = sizeof(InstanceData);
  for (DrawBatch* b : batches) {
    if (b->instances.empty()) continue;
    MeshGpu& g = MeshFor(b->mesh);
    if (g.count == 0) {
      // A mesh without triangles is not drawn, but its instances are in the buffer, so the offset
      // still has to pass them or later batches would read the wrong matrices.
      offset += b->instances.size();
      continue;
    }
    BindMaterial(p, *b->material, false);
    glBindVertexArray(g.vao);
    // MeshFor may have left a mesh's own vertex buffer bound, and the pointers below attach to
    // whatever is bound now.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // An instance is 20 floats, 80 bytes. After a batch of 3 instances the next one starts at byte
    // 240, with its matrix columns at 240, 256, 272 and 288 and its colour at 304.
    size_t base = offset * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c) {
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 16 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b->instances.size()));
    ++stats.drawCalls;
    ++stats.batches;
    stats.instances += static_cast<int>(b->instances.size());
    // Three indices make a triangle: a mesh with 36 indices drawn 10 times counts as 120.
    stats.triangles += g.count / 3 * static_cast<int>(b->instances.size());
    offset += b->instances.size();
  }
  glBindVertexArray(0);
}

// Draws the list in the order given, so the caller sorts it first. The buffers are refilled for
// each draw, and each entry needs a material, which is dereferenced unchecked.
void GlDevice::DrawDynamic(std::vector<DynamicDraw*>& draws, const CameraView& view, const PassInfo& pass,
                           const RenderSettings& settings, RenderStats& stats) {
  if (draws.empty()) return;
  SetCommon(dynamic_, view, pass, settings);
  glBindVertexArray(dynVao_);
  for (DynamicDraw* d : draws) {
    if (d->indices.empty()) continue;
    BindMaterial(dynamic_, *d->material, true);
    glUniform1i(dynamic_.U("uSoft"), d->softDisc && !d->material->texture ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d->vertices.size() * sizeof(DynamicVertex)),
                 d->vertices.data(), GL_STREAM_DRAW);
    // Goes to dynIbo_ by way of the bound dynVao_, which must therefore stay bound throughout the
    // loop.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d->indices.size() * sizeof(uint32_t)),
                 d->indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d->indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(d->indices.size() / 3);
  }
  glBindVertexArray(0);
}

// Draws one camera's view into the pass's target, or the screen if it has none. It sets the GL
// state it relies on at the start instead of trusting what an earlier pass left.
void GlDevice::DrawPass(const PassInfo& pass, DrawList& list, const RenderSettings& settings, RenderStats& stats) {
  GLuint fbo = offscreen_ ? screenFbo_ : 0;
  if (pass.target) {
    fbo = TargetFor(pass.target).fbo;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(pass.x, pass.y, pass.width, pass.height);
  // glClear ignores the viewport but obeys the scissor rectangle, so this limits the clearing to
  // the camera's part of the screen.
  glEnable(GL_SCISSOR_TEST);
  glScissor(pass.x, pass.y, pass.width, pass.height);
  if (pass.multisample) {
    glEnable(GL_MULTISAMPLE);
  } else {
    glDisable(GL_MULTISAMPLE);
  }
  // Clearing depth has no effect while depth writes are off.
  glDepthMask(GL_TRUE);
  const CameraView& view = list.view();
  switch (pass.clearFlags) {
    case 0:  // sky: drawn after the opaque things, only where they left the far depth
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case 1:
      glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    // Colours already in the target stay, so this camera draws over earlier ones without being
    // hidden by their depth.
    case 2: glClear(GL_DEPTH_BUFFER_BIT); break;
    default: break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // triangles wind clockwise seen from the front
  glDisable(GL_BLEND);

  SetCommon(main_, view, pass, settings);
  std::vector<DrawBatch*> opaque;
  for (auto& b : list.opaque()) {
    // Nearest first: hidden surfaces then fail the depth test before any shading.
    Vector3 eye = view.position;
    // Elements 12 to 14 are the translation column of the model matrix. Squared distances sort the
    // same way as real ones and save the square root.
    auto dist = [&](const InstanceData& d) {
      float dx = d.model[12] - eye.x, dy = d.model[13] - eye.y, dz = d.model[14] - eye.z;
      return dx * dx + dy * dy + dz * dz;
    };
    // Reorders the instances in the list itself, and only within a batch; the batches keep the
    // order in which they were gathered.
    std::sort(b.instances.begin(), b.instances.end(),
              [&](const InstanceData& x, const InstanceData& y) { return dist(x) < dist(y); });
    opaque.push_back(&b);
  }
  DrawBatches(opaque, main_, stats);
  if (pass.clearFlags == 0) DrawSky(view, settings);

  // Transparent things last, farthest first, without writing depth.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  std::vector<DrawBatch*> transparent;
  for (auto& b : list.transparent()) transparent.push_back(&b);
  // A stable sort keeps equally distant batches in gathering order, so their blending does not
  // flicker between frames.
  std::stable_sort(transparent.begin(), transparent.end(), [](auto* a, auto* b) { return a->distance > b->distance; });
  if (!transparent.empty()) {
    // DrawSky may have left its own program current.
    SetCommon(main_, view, pass, settings);
    // Each transparent batch keeps its own place in the order.
    for (DrawBatch* b : transparent) {
      std::vector<DrawBatch*> one{b};
      DrawBatches(one, main_, stats);
    }
  }
  // Particles and trails show from both sides. The full-screen triangle of the effects below needs
  // culling off as well.
  glDisable(GL_CULL_FACE);
  std::vector<DynamicDraw*> dyn;
  for (auto& d : list.dynamic()) dyn.push_back(&d);
  std::stable_sort(dyn.begin(), dyn.end(), [](auto* a, auto* b) { return a->distance > b->distance; });
  DrawDynamic(dyn, view, pass, settings, stats);

  if (!pass.effects.empty()) {
    // Effects cover the picture whatever its depth. The blend function is set again because the
    // last material may have left it additive.
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(effect_.id);
    glBindVertexArray(emptyVao_);
    // Each effect blends over the result of the one before, so their order in the pass matters.
    for (const EffectDraw& e : pass.effects) {
      glUniform1i(effect_.U("uKind"), e.kind);
      glUniform1f(effect_.U("uIntensity"), e.intensity);
      glUniform3f(effect_.U("uColor"), e.color.r, e.color.g, e.color.b);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.imageEffects;
    }
    glEnable(GL_DEPTH_TEST);
  }
  // Puts depth writes back and lifts the scissor limit, so that a later clear reaches the depth
  // buffer and the whole target.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

// Reads the framebuffer that is bound, starting at its bottom left corner. GL delivers the bottom
// row first, so rows are reversed to give a picture with its top row first, the reverse of the
// flip in TextureFor.
Image GlDevice::ReadBound(int width, int height) {
  Image img;
  img.width = width;
  img.height = height;
  img.pixels.resize(static_cast<size_t>(width) * height * 4);
  std::vector<uint8_t> raw(img.pixels.size());
  // Tells GL to write rows without padding, which the row arithmetic below takes for granted.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(&img.pixels[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  }
  return img;
}

Image GlDevice::ReadScreen() {
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? screenFbo_ : 0);
  // A window is read from its back buffer, so this has to happen before the frame is presented; a
  // swap leaves that buffer's contents undefined.
  if (!offscreen_) glReadBuffer(GL_BACK);
  return ReadBound(screenWidth_, screenHeight_);
}

Image GlDevice::ReadTarget(const RenderTexture& texture) {
  auto it = targets_.find(texture.id());
  // A render texture that has not been drawn to or sampled yet has no device copy, and gives an
  // empty image.
  if (it == targets_.end()) return {};
  glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
  return ReadBound(it->second.width, it->second.height);
}

}  // namespace eng
