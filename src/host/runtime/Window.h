// The window run: an SDL2 window that plays the device's screen. It opens in
// portrait at 640 x 1136 in proportion, scaled to fit the desktop (a
// 1080-pixel-high desktop gets 540 x 960), and can be resized; the stage has
// the window's size in pixels. GPU contexts draw into the window; the native
// display list is drawn over each presented frame, and the window is redrawn
// when that list changes while nothing is presented.
//
// Input: the mouse, a touch screen's fingers and the keyboard (see
// NativeInput), the wheel, leaving the window ("mouseLeave"), resizing
// ("resize"); losing and regaining the focus deactivates and activates the
// application (NativeApplication). Closing the window ends the run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/runtime/StageDriver.h"

namespace host::gpu {
class SdlGlWindow;
}

namespace host::runtime {

// No window can be opened: no display, or no OpenGL ES 3 on it.
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowSize {
  int width, height;
};

// The window for a desktop whose usable area is `width` x `height`: portrait, the design
// size's proportion, 8/9 of the desktop's height (or width, when that is the narrower fit).
WindowSize fitWindow(int desktopWidth, int desktopHeight);

class Window final : public StageDriver {
 public:
  // Opens the window and makes it where GPU contexts are created. Throws NoDisplay, also
  // for SDL's video drivers that show nothing unless `acceptHiddenDisplay` (for tests, which
  // run on SDL's off-screen driver).
  static std::unique_ptr<Window> open(const std::string& title, bool acceptHiddenDisplay = false);
  ~Window() override;

  bool closed() const override { return mClosed; }

  // internal:
  class Painter;

 private:
  Window(std::shared_ptr<gpu::SdlGlWindow> window, Ref<display::Stage> stage);
  void pollInput() override;
  void show() override;
  void handle(const void* sdlEvent);
  // Text input (and the input method) runs while an input text field has the focus.
  void updateTextInput();
  void updateSize();
  // Draws the native display list over what the window holds.
  void drawOverlay(int width, int height);
  // Shows the whole picture when nothing was presented but it changed.
  void redraw();
  // Window points to stage pixels.
  double toPixels(double points) const { return points * mPixelsPerPoint; }
  int32_t fingerId(int64_t sdlFinger, bool assign);

  std::shared_ptr<gpu::SdlGlWindow> mWindow;
  std::unique_ptr<Painter> mPainter;
  bool mClosed = false;
  bool mActive = true;
  bool mPresented = false;  // a GPU frame was shown since the last frame ended
  bool mExposed = true;     // the window needs its picture again
  uint64_t mShownRevision = UINT64_MAX;
  double mPixelsPerPoint = 1;
  std::map<int64_t, int32_t> mFingers;  // SDL finger ids to touch point ids
};

}  // namespace host::runtime
