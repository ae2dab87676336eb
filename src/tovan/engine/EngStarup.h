// The base of the application's document class: it starts the engine on a design size whatever
// the screen, and records what it decided in EngConstant.
//
// Construction sets the host's audio mode to "ambient" and listens for the application's
// activation. Once the object is on the native stage, the document class calls one start
// operation once: the engine is created with EngRootClass as its root, and when the engine
// reports its root created (handled once) the engine starts, the statistics display shows in
// debug runs, and the root creates the game's main sprite.
//
// The window can be resized: on the native stage's "resize" the view port is fitted again to
// the new screen by the same rule, and the engine's stage keeps its size.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Value.h"
#include "host/display/Sprite.h"
#include "host/geom/Rectangle.h"

namespace host::events {
class Event;
}
namespace engine::core {
class Engine;
}
namespace engine::events {
class Event;
}

namespace tovan::engine {

class EngStarup : public host::display::Sprite {
 public:
  EngStarup();
  ~EngStarup() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Starts the engine with a stage of width × height points. The view port is the whole screen
  // when `pullUp` (the design is stretched), else the largest rectangle of the design's aspect
  // ratio centred in it. The screen is the native stage's full-screen size, or its current size
  // when `isPc`. The art scale factor is 2 only when the view port is wider than `HDWidth`.
  virtual void initEngineWithWH(const host::ClassInfo* mainClass, int32_t width, int32_t height,
                                int32_t HDWidth = 480, bool debug = false, bool isPc = false,
                                bool pullUp = false, const std::string& gpuSurfaceProfile = "auto");
  // Starts the engine on the whole screen with a stage of the screen's size ÷ the scale factor.
  virtual void initEngine(const host::ClassInfo* mainClass, int32_t HDWidth = 480,
                          bool debug = false, bool isPc = false,
                          const std::string& gpuSurfaceProfile = "auto");

  // The engine start-up created; null before.
  const host::Ref<::engine::core::Engine>& mEngine() const { return _mEngine; }
  // Screen pixels kept free at the top of the view port; 0.
  double statusBarHeight() const { return _statusBarHeight; }

 protected:
  double _statusBarHeight = 0;
  host::Ref<::engine::core::Engine> _mEngine;

 private:
  virtual void activeHandler(host::events::Event* e);
  virtual void deactiveHandler(host::events::Event* e);

  // Records the native stage and creates the engine on the view port.
  void createEngine(const host::geom::Rectangle& viewPort, int32_t stageWidth, int32_t stageHeight,
                    const std::string& gpuSurfaceProfile);
  // The screen's size in pixels, by the isPc rule.
  host::geom::Rectangle screen() const;
  // The view port for the current screen, by the rule of the start operation that ran.
  host::geom::Rectangle fitViewPort() const;
  void onRootCreated(::engine::events::Event* event, const host::Value& root);
  void onStageResize();

  const host::ClassInfo* mMainClass = nullptr;
  bool mWithDesignSize = false;
  bool mDebug = false;
  bool mIsPc = false;
  bool mPullUp = false;
  int32_t mDesignWidth = 0;
  int32_t mDesignHeight = 0;
  bool mRootHandled = false;
};

}  // namespace tovan::engine
