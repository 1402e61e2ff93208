/*
 * Draws interface graphics with OpenGL in the order given. Init must succeed first, with a context
 * current; until then Draw returns at once. Draw has each graphic build its mesh, moves the
 * vertices to screen pixels, gathers them into one vertex and one index array, and issues a call
 * per run of graphics that share a texture. TextureFor supplies those textures from a cache keyed
 * by texture id, and Sweep later frees entries whose owner is gone.
 */
#include "platform/ui/UiRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cmath>

#include "platform/render/GlProgram.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace eng {

namespace {
// Positions arrive in pixels from the bottom-left and are mapped to -1..1: x = 400 on a screen 800
// wide becomes 0.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Two floats of position, two of texture coordinate, four of colour. The attribute offsets in Init
// and the insert in Draw must keep this order.
constexpr int kFloatsPerVertex = 8;

}  // namespace

UiRenderer::~UiRenderer() {
  // Init makes the program before the other objects, so without one there is nothing to delete.
  // The deletes need the context to be current.
  if (!program_) return;
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

bool UiRenderer::Init(std::string& error) {
  program_ = BuildGlProgram(kVertex, kFragment, error);
  if (!program_) {
    error = "interface " + error;
    return false;
  }
  screenUniform_ = glGetUniformLocation(program_, "uScreen");
  textureUniform_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the index buffer binding and the attribute layout, so it must be
  // bound before they are set.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // Stands in where a graphic has no texture: white times the vertex colour is the plain colour.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Returns a GL texture with the current pixels, uploading only when the version differs from the
// cached one. Null or an empty image gives the white texture.
unsigned UiRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white_;
  TexGpu& g = textures_[texture->id()];
  uint64_t version = texture->version();
  const Image* image = &texture->image();
  Image readBack;
  if (texture->isRenderTexture()) {
    // A camera's picture lives on the drawing side of the render system: read it when it changed.
    auto* rt = static_cast<RenderTexture*>(texture.get());
    // For a camera's picture the render count serves as the version, so the costly read back
    // happens only after a new render.
    version = rt->renderCount();
    if (g.tex && g.version == version) return g.tex;
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    readBack = rt->ReadPixels();
    // Puts back the framebuffer saved above, in case reading the pixels bound another.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    // With nothing read, the last uploaded picture stays in use, or white if there was none.
    if (readBack.empty()) return g.tex ? g.tex : white_;
    image = &readBack;
  }
  if (g.tex && g.version == version) return g.tex;
  if (image->empty()) return white_;
  if (!g.tex) glGenTextures(1, &g.tex);
  g.owner = texture;
  g.version = version;
  glBindTexture(GL_TEXTURE_2D, g.tex);
  // Rows are packed without padding. Three RGBA pixels take 12 bytes, which an alignment of 8
  // would step over as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image->pixels.data());
  GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so the filter has
  // to be set.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = texture->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return g.tex;
}

void UiRenderer::Sweep() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // The owner is held weakly, so the cache keeps no texture alive. An entry that never got an
    // upload has no owner and goes too; glDeleteTextures ignores the name 0.
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void UiRenderer::Draw(const std::vector<Graphic*>& graphics, int width, int height) {
  drawCalls_ = 0;
  if (!program_ || width <= 0 || height <= 0) return;
  struct Batch {
    GLuint texture;
    size_t firstIndex, count;
  };
  std::vector<Batch> batches;
  vertexData_.clear();
  indexData_.clear();
  // Building meshes and fetching textures below may bind other framebuffers, so the target is
  // noted here and bound again before drawing.
  GLint fbo = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);

  for (Graphic* g : graphics) {
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    const Affine2& m = rt->localToScreen();
    float pixelScale = m.UniformScale();
    if (pixelScale <= 1e-6f) continue;  // squashed to nothing (a pop-up at scale 0)
    g->BuildMesh(mesh_, pixelScale);
    if (mesh_.indices.empty()) continue;
    GLuint tex = TextureFor(g->mainTexture());
    // Mesh indices count from 0 for each graphic; adding base moves them to its place in the
    // shared array.
    auto base = static_cast<uint32_t>(vertexData_.size() / kFloatsPerVertex);
    // Glyphs land on whole pixels when the text is not turned: atlas pixels are screen pixels.
    bool snap = dynamic_cast<Text*>(g) && std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f;
    for (size_t i = 0; i < mesh_.vertices.size(); ++i) {
      Vector2 p = m.Apply(mesh_.vertices[i].position);
      if (snap) {
        // i - i % 4 is the first vertex of the glyph's quad. All four corners take its shift, so
        // the glyph keeps its size: a first corner at x = 10.3 moves the whole quad by -0.3.
        Vector2 first = m.Apply(mesh_.vertices[i - i % 4].position);
        p.x += std::round(first.x) - first.x;
        p.y += std::round(first.y) - first.y;
      }
      const UiVertex& v = mesh_.vertices[i];
      vertexData_.insert(vertexData_.end(), {p.x, p.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a});
    }
    size_t first = indexData_.size();
    for (uint32_t idx : mesh_.indices) indexData_.push_back(base + idx);
    // Merges only with the batch just before, since later graphics must paint over earlier ones.
    // Textures A, A, B, A give three batches.
    if (!batches.empty() && batches.back().texture == tex) {
      batches.back().count += mesh_.indices.size();
    } else {
      batches.push_back({tex, first, mesh_.indices.size()});
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  // Runs on every 300th call that gets this far, so dropped textures may linger for a while.
  if (++frames_ % 300 == 0) Sweep();
  if (batches.empty()) return;

  // These four switches are restored at the end. The blend function, viewport and texture binding
  // stay as set here.
  GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND),
            scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  // A negative scale mirrors an element and reverses its triangles, which culling could then drop.
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0 leaves 0.5, where the
  // colour factors would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(program_);
  glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(textureUniform_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData_.size() * sizeof(float)), vertexData_.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexData_.size() * sizeof(uint32_t)),
               indexData_.data(), GL_STREAM_DRAW);
  for (const Batch& b : batches) {
    glBindTexture(GL_TEXTURE_2D, b.texture);
    // With an index buffer bound, the last argument is a byte offset: a batch starting at index 6
    // begins at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace eng
