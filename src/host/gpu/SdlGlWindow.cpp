/*
 * Opens an SDL window with a GL ES 3 context and puts finished frames on it. Opening acquires
 * video, window and context in turn, and the destructor gives back just what was acquired. Showing
 * a frame clears the window, scales the framebuffer onto it, runs the hook and swaps.
 */
#include "host/gpu/SdlGlWindow.h"

#include <SDL2/SDL.h>

namespace host::gpu {

std::shared_ptr<SdlGlWindow> SdlGlWindow::open(const std::string& title, int width, int height) {
  std::shared_ptr<SdlGlWindow> w(new SdlGlWindow());
  // The message is built before the throw unwinds, so SDL's error text is read before the
  // destructor of `w` releases a partly opened window.
  auto fail = [](const char* what) {
    throw GpuUnavailable(std::string("SDL: ") + what + ": " + SDL_GetError());
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no video");
  w->videoStarted_ = true;
  // The attributes must be set before the window exists: they choose its visual.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  w->window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) fail("cannot open a window");
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) fail("cannot create an OpenGL ES 3 context");
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->describe();
  return w;
}

// Releases in reverse order of opening: the context needs its window, and the window needs the
// video subsystem.
SdlGlWindow::~SdlGlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGlWindow::makeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void SdlGlWindow::show(GLuint framebuffer, int width, int height) {
  makeCurrent();
  int w = 0, h = 0;
  // Pixels, not window units. The frame is stretched to fill them: 640x480 on 1280x720 grows 2
  // times across and 1.5 times down.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A scissor left on would clip both the clear and the blit.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Frames are stored top row first; the window's row 0 is its bottom row.
  glBlitFramebuffer(0, 0, width, height, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  if (beforeSwap) beforeSwap(w, h);
  SDL_GL_SwapWindow(window_);
  owner = nullptr;  // framebuffer bindings and scissor changed behind the device's back
}

}  // namespace host::gpu
