/*
 * Creates an OpenGL context that has no window or surface behind it, for drawing into framebuffer
 * objects. Create runs the EGL steps in their required order: find the platform, open and
 * initialise the display, choose desktop OpenGL, make the context, make it current. The object
 * returned owns the context and already has it current on the calling thread.
 */
#include "platform/render/EglSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace eng {

namespace {
// eglGetError reports on the latest EGL call and resets the code, so this must run straight after
// the failed call, before any clean-up such as eglTerminate.
std::string ErrorText(const char* what) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
  return std::string(what) + buf;
}
}  // namespace

std::unique_ptr<EglSurface> EglSurface::Create(int width, int height, std::string& error) {
  // Querying without a display lists the client extensions; null means that EGL cannot list them,
  // which is treated like a missing platform.
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExt || std::string(clientExt).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
    error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  EGLDisplay dpy = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) {
    error = ErrorText("cannot open the surfaceless EGL display");
    return nullptr;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) {
    error = ErrorText("cannot initialise EGL");
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = ErrorText("EGL has no desktop OpenGL");
    eglTerminate(dpy);
    return nullptr;
  }
  const EGLint attribs[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
  if (ctx == EGL_NO_CONTEXT) {
    error = ErrorText("cannot make an OpenGL 3.3 core context");
    eglTerminate(dpy);
    return nullptr;
  }
  std::unique_ptr<EglSurface> s(new EglSurface());
  s->display_ = dpy;
  s->context_ = ctx;
  s->width_ = width;
  s->height_ = height;
  // From here the object owns the context, so on failure its destructor releases it, after the
  // error text has been read.
  if (!s->MakeCurrent()) {
    error = ErrorText("cannot make the EGL context current");
    return nullptr;
  }
  return s;
}

EglSurface::~EglSurface() {
  if (display_) {
    // The context is released from the thread first, since EGL puts off destroying one that is
    // still current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: EGL displays are shared per process and terminating one would
    // pull the context from under another engine in the same process.
  }
}

bool EglSurface::MakeCurrent() {
  return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

}  // namespace eng
