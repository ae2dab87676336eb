/*
 * Shows the stage in an SDL window and turns SDL's events into native input. Each frame begins
 * with pollInput draining the event queue and ends with show deciding whether the window still
 * needs drawing. A picture reaches the screen in one of two ways: drawOverlay adds the native list
 * to a GPU frame just before its swap, or redraw paints everything when no GPU frame came.
 * mPresented, mExposed and mShownRevision carry that decision from one call to the next, and both
 * ways share the painter's single texture.
 */
#include "host/runtime/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/desktop/NativeApplication.h"
#include "host/display/NativeCanvas.h"
#include "host/gpu/GlHost.h"
#include "host/gpu/GpuDriver.h"
#include "host/gpu/SdlGlWindow.h"
#include "host/runtime/KeyMapping.h"
#include "host/runtime/Quote.h"
#include "host/system/Capabilities.h"
#include "host/text/TextField.h"
#include "host/ui/Mouse.h"

namespace host::runtime {

// Draws pictures made in software onto the window with OpenGL ES 3: one texture, stretched
// over the whole drawable. It sets every bit of GL state it relies on and leaves the
// context to be re-applied by whichever GPU device draws next.
class Window::Painter {
 public:
  Painter() {
    // The four corners come from gl_VertexID alone, so no vertex buffer is needed. Vertex 0 lands
    // at (-1, 1), the top left, with uv (0, 0), and vertex 3 at (1, -1) with uv (1, 1). The first
    // row uploaded therefore appears at the top of the window.
    const char* vertex =
        "#version 300 es\n"
        "out vec2 uv;\n"
        "void main() {\n"
        "  vec2 p = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? 1.0 : "
        "-1.0);\n"
        "  uv = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5);\n"
        "  gl_Position = vec4(p, 0.0, 1.0);\n"
        "}\n";
    const char* fragment =
        "#version 300 es\n"
        "precision mediump float;\n"
        "uniform sampler2D picture;\n"
        "in vec2 uv;\n"
        "out vec4 color;\n"
        "void main() { color = texture(picture, uv); }\n";
    mProgram = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
      const GLuint shader = glCreateShader(type);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(mProgram, shader);
      // This only marks the shader for deletion: it lives on while attached and goes with the
      // program.
      glDeleteShader(shader);
    }
    glLinkProgram(mProgram);
    GLint linked = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    // If linking fails, draw returns at once and the window goes without the painter's picture.
    mUsable = linked == GL_TRUE;
    glGenVertexArrays(1, &mVertexArray);
    glGenTextures(1, &mTexture);
  }

  ~Painter() {
    glDeleteTextures(1, &mTexture);
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteProgram(mProgram);
  }

  // Uploads a premultiplied ARGB picture.
  void upload(std::span<const uint32_t> argb, int width, int height) {
    mRgba.resize(static_cast<size_t>(width) * height * 4);
    // Bytes are written one by one, so the order doesn't depend on the machine: 0x80402010 becomes
    // 40 20 10 80, that is red, green, blue, alpha. The loop stops at the shorter of the picture
    // and the buffer.
    for (size_t i = 0; i < argb.size() && i * 4 < mRgba.size(); ++i) {
      const uint32_t p = argb[i];
      mRgba[i * 4] = static_cast<uint8_t>(p >> 16);
      mRgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
      mRgba[i * 4 + 2] = static_cast<uint8_t>(p);
      mRgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 mRgba.data());
    // The default minifying filter needs mipmaps. None are uploaded, so without this the texture
    // would be incomplete and would not show the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  // Draws the uploaded picture over the window's drawable, blended over what is there.
  void draw(int drawableWidth, int drawableHeight) {
    if (!mUsable) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The colours are already multiplied by alpha, so the source factor is one. A pixel with alpha
    // 0 leaves the GPU frame as it was, and one with alpha 255 replaces it.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mProgram);
    glUniform1i(glGetUniformLocation(mProgram, "picture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // A sampler object left on unit 0 would override the filter and wrap settings made in upload.
    glBindSampler(0, 0);
    glBindVertexArray(mVertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
  }

  // The native list revision and stage size that the texture holds; UINT64_MAX means it holds no
  // native list, so drawOverlay must upload.
  uint64_t uploadedRevision = UINT64_MAX;
  int uploadedWidth = 0, uploadedHeight = 0;

 private:
  GLuint mProgram = 0, mVertexArray = 0, mTexture = 0;
  bool mUsable = false;
  std::vector<uint8_t> mRgba;
};

namespace {

constexpr double kDesignWidth = 640, kDesignHeight = 1136;

SDL_SystemCursor systemCursor(std::string_view name) {
  if (name == ui::MouseCursor::BUTTON || name == ui::MouseCursor::HAND)
    return SDL_SYSTEM_CURSOR_HAND;
  if (name == ui::MouseCursor::IBEAM) return SDL_SYSTEM_CURSOR_IBEAM;
  return SDL_SYSTEM_CURSOR_ARROW;
}

// SDL's cursors, made once each and freed with the window.
std::map<SDL_SystemCursor, SDL_Cursor*>& cursors() {
  static std::map<SDL_SystemCursor, SDL_Cursor*> made;
  return made;
}

void showCursor(std::string_view name) {
  const SDL_SystemCursor id = systemCursor(name);
  // A new entry starts as null and is filled on first use. If SDL can't make the cursor, the
  // current one stays and the next call tries again.
  SDL_Cursor*& cursor = cursors()[id];
  if (!cursor) cursor = SDL_CreateSystemCursor(id);
  if (cursor) SDL_SetCursor(cursor);
}

}  // namespace

// On a 1920 x 1080 desktop the limits are 1706.7 wide and 960 high; height is the tighter one,
// giving 540 x 960. On 540 x 1080 the width limit of 480 decides, giving 480 x 852. The lower
// bounds of 64 and 113 keep a usable size when the desktop reports next to nothing.
WindowSize fitWindow(int desktopWidth, int desktopHeight) {
  const double tallest = std::max(desktopHeight, 1) * 8.0 / 9.0;
  const double widest = std::max(desktopWidth, 1) * 8.0 / 9.0;
  // The side that limits the fit is chosen before any rounding, and the other side follows
  // from it, so the window never takes a row or a column beyond the design's proportion.
  double width, height;
  if (tallest * kDesignWidth <= widest * kDesignHeight) {
    height = std::floor(tallest);
    width = std::floor(height * kDesignWidth / kDesignHeight);
  } else {
    width = std::floor(widest);
    height = std::floor(width * kDesignHeight / kDesignWidth);
  }
  return {std::max(static_cast<int>(width), 64), std::max(static_cast<int>(height), 113)};
}

std::unique_ptr<Window> Window::open(const std::string& title, bool acceptHiddenDisplay) {
  // Fingers arrive as fingers and the mouse as the mouse; NativeInput makes each stand in
  // for the other where a device would.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The click that brings the window to the front also reaches the content.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Without a display server SDL would fall back to drawing nowhere; say so instead (and
  // spare the user the probing's complaints), unless a video driver was chosen by hand.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string server;  // the display server the environment names, for the messages
  if (!chosen || !*chosen) {
    // With both variables set, X is used.
    if (x11 && *x11) {
      server = "the X display DISPLAY=" + quote(x11);
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else if (wayland && *wayland) {
      server = "the Wayland display WAYLAND_DISPLAY=" + quote(wayland);
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    } else {
      throw NoDisplay("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
  }
  // Only the driver of the named server is tried, so a server that cannot be opened is
  // reported as such rather than by another driver's complaint.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (!server.empty()) throw NoDisplay(server + " cannot be opened");
    throw NoDisplay(std::string("no display: ") + SDL_GetError());
  }
  // SDL counts initialisations of a subsystem. This gives back the one made above on each way out,
  // by return or by exception.
  struct Video {
    ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }  // the window holds its own
  } video;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!acceptHiddenDisplay && (driver == "offscreen" || driver == "dummy"))
    throw NoDisplay("no display (SDL's \"" + driver + "\" video driver shows nothing)");

  SDL_Rect usable{0, 0, 0, 0};
  SDL_DisplayMode mode{};
  const bool haveMode = SDL_GetDesktopDisplayMode(0, &mode) == 0;
  // Without usable bounds the whole desktop mode serves, and without that the design size.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) {
    usable.w = haveMode ? mode.w : static_cast<int>(kDesignWidth);
    usable.h = haveMode ? mode.h : static_cast<int>(kDesignHeight);
  }
  const WindowSize size = fitWindow(usable.w, usable.h);
  std::shared_ptr<gpu::SdlGlWindow> window;
  try {
    window = gpu::SdlGlWindow::open(title, size.width, size.height);
  } catch (const gpu::GpuUnavailable& e) {
    throw NoDisplay(e.what());
  }
  float dpi = 0;
  // A dpi of 0 stands for unknown here, and setScreen then keeps the value it has.
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
  system::Capabilities::setScreen(static_cast<int32_t>(std::lround(dpi)), haveMode ? mode.w : 0,
                                  haveMode ? mode.h : 0);

  int w = 0, h = 0;
  // The stage is measured in drawable pixels, which can outnumber the window's points on a dense
  // display.
  SDL_GL_GetDrawableSize(window->window(), &w, &h);
  std::unique_ptr<Window> result(new Window(window, make<display::Stage>(w, h)));
  return result;
}

// The context must be current before the painter is made, because its constructor creates GL
// objects. The overlay hook uses the painter, so it is set after it.
Window::Window(std::shared_ptr<gpu::SdlGlWindow> window, Ref<display::Stage> stage)
    : StageDriver(std::move(stage)), mWindow(std::move(window)) {
  mWindow->makeCurrent();
  mPainter = std::make_unique<Painter>();
  mWindow->owner = nullptr;
  mWindow->beforeSwap = [this](int width, int height) { drawOverlay(width, height); };
  gpu::setGpuDriver(std::make_shared<gpu::GlDriver>(mWindow));
  updateSize();
  ui::Mouse::setCursorListener([](std::string_view name) { showCursor(name); });
  showCursor(ui::Mouse::cursor());
}

// The order matters. The listener and the hook go first, since the hook captures this window. The
// context is then made current so that the painter's deletions reach the right one. The default
// cursor is set before the made ones are freed, and the map is emptied so that a later window
// makes new cursors.
Window::~Window() {
  ui::Mouse::setCursorListener(nullptr);
  gpu::setGpuDriver(nullptr);
  mWindow->beforeSwap = nullptr;
  mWindow->makeCurrent();
  mPainter.reset();
  mWindow->owner = nullptr;
  SDL_SetCursor(SDL_GetDefaultCursor());
  for (auto& [id, cursor] : cursors()) SDL_FreeCursor(cursor);
  cursors().clear();
}

void Window::updateSize() {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(mWindow->window(), &w, &h);
  SDL_GL_GetDrawableSize(mWindow->window(), &pw, &ph);
  // A window 540 points wide with a drawable of 1080 pixels gives 2. A width of zero gives 1,
  // which keeps the divisions in updateTextInput valid.
  mPixelsPerPoint = w > 0 && pw > 0 ? static_cast<double>(pw) / w : 1;
  stage()->setContentsScaleFactor(mPixelsPerPoint);
  stage()->setSize(pw, ph);
  mExposed = true;
}

// Gives the touch point id of an SDL finger, adding one only when `assign` is set. Otherwise an
// unknown finger gets -1, and handle drops its event. With ids 1, 2 and 3 held and 2 lifted, the
// next finger down gets 2.
int32_t Window::fingerId(int64_t sdlFinger, bool assign) {
  const auto it = mFingers.find(sdlFinger);
  if (it != mFingers.end()) return it->second;
  if (!assign) return -1;
  // The smallest id from 1 up that no finger holds (0 is the mouse's touch point).
  int32_t id = 1;
  while (std::any_of(mFingers.begin(), mFingers.end(),
                     [id](const auto& finger) { return finger.second == id; }))
    ++id;
  mFingers[sdlFinger] = id;
  return id;
}

void Window::pollInput() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(&event);
  // Runs after the queue is drained, as the events may have moved the focus.
  updateTextInput();
}

void Window::updateTextInput() {
  auto* field = dynamic_cast<text::TextField*>(stage()->focus());
  if (!field || !field->isEditing()) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    return;
  }
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
  // The input method's window goes beside the caret, in window points.
  const geom::Rectangle caret = field->caretBounds();
  const geom::Matrix toStage = field->concatenatedMatrix();
  // Both ends of the caret are transformed, so the field's scale reaches the height too. At 2
  // pixels per point, ends at y 200 and 240 give a rectangle at 100 with height 20.
  const geom::Point top = toStage.transformPoint(geom::Point(caret.x, caret.y));
  const geom::Point bottom = toStage.transformPoint(geom::Point(caret.x, caret.bottom()));
  SDL_Rect rect;
  rect.x = static_cast<int>(std::lround(top.x / mPixelsPerPoint));
  rect.y = static_cast<int>(std::lround(top.y / mPixelsPerPoint));
  rect.w = 1;
  rect.h = std::max(1, static_cast<int>(std::lround((bottom.y - top.y) / mPixelsPerPoint)));
  SDL_SetTextInputRect(&rect);
}

void Window::handle(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  NativeInput& in = input();
  switch (e.type) {
    case SDL_QUIT:
      mClosed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          mClosed = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          updateSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          mExposed = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          in.mouseLeave();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // mActive starts true, so a first focus event raises nothing, and repeated ones raise a
          // single activation.
          if (!mActive) {
            mActive = true;
            desktop::NativeApplication::nativeApplication()->raiseActivate();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (mActive) {
            mActive = false;
            desktop::NativeApplication::nativeApplication()->raiseDeactivate();
          }
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      // Mouse events that SDL derives from touches are left out here and below, since those
      // fingers arrive as finger events.
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        in.mouseMove(toPixels(e.motion.x), toPixels(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        in.mouseButton(e.type == SDL_MOUSEBUTTONDOWN, toPixels(e.button.x), toPixels(e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        // A flipped wheel reports the opposite sign, which is turned back: -1 becomes 1.
        const int lines = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        in.mouseWheel(toPixels(x), toPixels(y), lines);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int32_t id = fingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      // SDL gives finger positions as fractions of the window: 0.5 on a stage 1080 wide is pixel
      // 540.
      const double x = e.tfinger.x * stage()->stageWidth();
      const double y = e.tfinger.y * stage()->stageHeight();
      const double pressure = std::clamp(static_cast<double>(e.tfinger.pressure), 0.0, 1.0);
      if (e.type == SDL_FINGERDOWN) {
        in.fingerDown(id, x, y, pressure);
      } else if (e.type == SDL_FINGERMOTION) {
        in.fingerMove(id, x, y, pressure);
      } else {
        in.fingerUp(id, x, y, pressure);
        // The id is freed only after the finger's release has been passed on with it.
        mFingers.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_TEXTINPUT:
      in.text(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const MappedKey key = mapSdlKey(e.key.keysym.sym);
      // A key without a mapping sends nothing.
      if (key.keyCode == 0) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Shift as it is once this key is pressed or released.
      bool shift = key.keyCode == 16 ? down : in.shiftKey();
      // Caps Lock inverts Shift for key codes 65 to 90 alone, so with both on a letter counts as
      // unshifted, while digits follow Shift only.
      if (key.keyCode >= 65 && key.keyCode <= 90 && (e.key.keysym.mod & KMOD_CAPS)) shift = !shift;
      in.key(down, key.keyCode, charCodeFor(key.keyCode, key.keyLocation, shift), key.keyLocation);
      break;
    }
    default:
      break;
  }
}

void Window::drawOverlay(int width, int height) {
  // Set even when there is nothing to overlay: the GPU frame is on its way to the screen, so show
  // must not paint over it.
  mPresented = true;
  const display::Stage& s = *stage();
  // Keeps the revision this frame shows. If the list changes later, the numbers differ and show
  // redraws once a frame passes without a GPU picture.
  mShownRevision = s.nativeListRevision();
  if (!s.hasVisibleNativeContent()) return;
  // The list is drawn in software and uploaded again only when its revision or the stage size
  // changed; otherwise the texture is reused. The canvas starts at 0, fully transparent, so the
  // GPU frame shows wherever the list draws nothing.
  if (mPainter->uploadedRevision != s.nativeListRevision() ||
      mPainter->uploadedWidth != s.stageWidth() || mPainter->uploadedHeight != s.stageHeight()) {
    display::NativeCanvas overlay(s.stageWidth(), s.stageHeight(), 0);
    s.drawNativeList(overlay);
    mPainter->upload(overlay.pixels(), overlay.width(), overlay.height());
    mPainter->uploadedRevision = s.nativeListRevision();
    mPainter->uploadedWidth = s.stageWidth();
    mPainter->uploadedHeight = s.stageHeight();
  }
  mPainter->draw(width, height);
}

void Window::redraw() {
  const display::NativeCanvas picture = stage()->drawScreen();
  mWindow->makeCurrent();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(mWindow->window(), &w, &h);
  mPainter->upload(picture.pixels(), picture.width(), picture.height());
  mPainter->uploadedRevision = UINT64_MAX;  // the texture holds the whole picture now
  mPainter->draw(w, h);
  // This swaps through SDL directly, so the beforeSwap hook doesn't run: the picture already
  // contains the native list, and mPresented stays false.
  SDL_GL_SwapWindow(mWindow->window());
  mWindow->owner = nullptr;
}

void Window::show() {
  const uint64_t revision = stage()->nativeListRevision();
  // A presented frame already carries the overlay, so it also settles a pending exposure.
  if (mPresented) {
    mPresented = false;
    mExposed = false;
    return;
  }
  // mExposed starts true, so the first frame is painted even if the content presents nothing.
  // After that an unchanged, unexposed window costs no drawing.
  if (mExposed || revision != mShownRevision) {
    redraw();
    mShownRevision = revision;
    mExposed = false;
  }
}

}  // namespace host::runtime
