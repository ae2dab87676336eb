// The native stage: the window's (or the off-screen run's) drawing area, in
// native pixels. It holds the GPU surfaces the engine draws into and, above
// them, the native display list (overlays). Native input arrives here:
// "mouseDown", "mouseMove", "mouseUp", "mouseWheel", "touchBegin",
// "touchMove", "touchEnd", "keyDown", "keyUp" (at the object in focus, else
// the stage), "mouseLeave" and "resize"; "enterFrame" reaches every listener
// once per frame through the run loop.
//
// The picture: the stage colour, then the GPU surface's last frame (its back
// buffer, at the surface's position), then the native display list on top. The stage always keeps
// the window's size ("noScale"): other scale modes and alignments are kept and reported but not
// applied.
//
// The runtime (window or headless driver) makes the one stage of a run and
// owns it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/display/DisplayObjectContainer.h"
#include "host/display/GpuSurface.h"
#include "host/geom/Rectangle.h"

namespace host::display {

class NativeCanvas;

struct StageScaleMode {
  static constexpr std::string_view EXACT_FIT = "exactFit";
  static constexpr std::string_view NO_BORDER = "noBorder";
  static constexpr std::string_view NO_SCALE = "noScale";
  static constexpr std::string_view SHOW_ALL = "showAll";
};

struct StageAlign {
  static constexpr std::string_view TOP_LEFT = "TL";
};

class Stage : public DisplayObjectContainer {
 public:
  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // The drawing area in native pixels.
  int32_t stageWidth() const { return mStageWidth; }
  int32_t stageHeight() const { return mStageHeight; }
  // Frames per second of the run loop (shared by the whole run); 30 at start.
  double frameRate() const;
  void setFrameRate(double value);
  // "TL" at start; any text is kept.
  const std::string& align() const { return mAlign; }
  void setAlign(std::string_view value);
  // "noScale" at start; ArgumentError for a name that is not one of StageScaleMode's.
  const std::string& scaleMode() const { return mScaleMode; }
  void setScaleMode(std::string_view value);
  // The background, 0xRRGGBB; white at start.
  uint32_t color() const { return mColor; }
  void setColor(uint32_t value);
  // The object keyboard events go to; null (the stage itself) at start. An object that
  // left the stage loses the focus. A change sends "focusOut" to the object losing it, then
  // "focusIn" to the one gaining it; the stage (or null) means no object.
  InteractiveObject* focus() const;
  void setFocus(InteractiveObject* object);
  // The screen's size in pixels. The window plays the device's screen, so this is the
  // window's drawable size (640 × 1136 headless), never the desktop's.
  int32_t fullScreenWidth() const { return mFullScreenWidth > 0 ? mFullScreenWidth : mStageWidth; }
  int32_t fullScreenHeight() const {
    return mFullScreenHeight > 0 ? mFullScreenHeight : mStageHeight;
  }
  // Native pixels per point of the screen (2 on a high-density screen).
  double contentsScaleFactor() const { return mContentsScaleFactor; }
  // The GPU surfaces, beneath the native display list: one on this runtime.
  const std::vector<Ref<GpuSurface>>& gpuSurfaces() const { return mGpuSurfaces; }

  // internal:
  Stage(int32_t width, int32_t height);
  // A new size; sends "resize" when it changed. Sizes below 1 count as 1.
  void setSize(int32_t width, int32_t height);
  void setContentsScaleFactor(double value);
  // Tests play a device's screen of this size; 0 × 0 follows the window again.
  void setFullScreenSizeForTests(int32_t width, int32_t height) {
    mFullScreenWidth = width;
    mFullScreenHeight = height;
  }
  // Counts the changes of the native display list's picture.
  uint64_t nativeListRevision() const { return mRevision; }
  void invalidateNativeList() { ++mRevision; }
  // Whether the native display list shows anything.
  bool hasVisibleNativeContent() const;
  // Draws the native display list onto the canvas (stage pixels).
  void drawNativeList(NativeCanvas& canvas) const;
  // The deepest object of the native list under the stage point that takes mouse events (by
  // the objects' content bounds, mouseEnabled and mouseChildren); the stage when none does.
  Ref<InteractiveObject> mouseTarget(double x, double y);
  // Draws each visible GPU surface's back buffer at the surface's position.
  void drawGpuSurfaces(NativeCanvas& canvas) const;
  // The whole picture in stage pixels, opaque: colour, GPU surfaces, native display list.
  NativeCanvas drawScreen() const;
  // The background as premultiplied opaque ARGB.
  uint32_t opaqueColor() const { return 0xFF000000u | mColor; }

  // Where the content draws its design stage: the view port in native pixels and the design
  // size shown in it. Set by the content once it has drawn a picture; input scripts give
  // design points, mapped through it to native pixels.
  struct ScriptView {
    geom::Rectangle viewPort;
    double designWidth = 0, designHeight = 0;
  };
  const std::optional<ScriptView>& scriptView() const { return mScriptView; }
  void setScriptView(const geom::Rectangle& viewPort, double designWidth, double designHeight);

 private:
  int32_t mStageWidth, mStageHeight;
  int32_t mFullScreenWidth = 0, mFullScreenHeight = 0;
  std::string mAlign{StageAlign::TOP_LEFT};
  std::string mScaleMode{StageScaleMode::NO_SCALE};
  uint32_t mColor = 0xFFFFFF;
  Weak<InteractiveObject> mFocus;
  double mContentsScaleFactor = 1;
  uint64_t mRevision = 0;
  std::vector<Ref<GpuSurface>> mGpuSurfaces;
  std::optional<ScriptView> mScriptView;
};

}  // namespace host::display
