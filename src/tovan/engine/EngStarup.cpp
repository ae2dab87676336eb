/*
 * Brings the engine up inside the native document class. Either start operation stores its
 * options, fits a view port, derives the art scale from its width and hands over to createEngine;
 * the rest happens in onRootCreated, when the engine reports its root. The options stay in members
 * because later resizes fit the view port from them again. EngConstant is filled before the main
 * sprite is created, so the sprite can read it from its constructor on.
 */
#include "tovan/engine/EngStarup.h"

#include "engine/core/Engine.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/utils/RectangleUtil.h"
#include "host/core/ClassInfo.h"
#include "host/core/Function.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/desktop/NativeApplication.h"
#include "host/display/Stage.h"
#include "host/events/Event.h"
#include "host/media/SoundMixer.h"
#include "host/system/Capabilities.h"
#include "tovan/engine/EngConstant.h"
#include "tovan/engine/EngRootClass.h"
#include "tovan/util/Mobile.h"

namespace tovan::engine {

using ::engine::core::Engine;
using host::Function;
using host::geom::Rectangle;
using util::Mobile;

EngStarup::EngStarup() {
  host::media::SoundMixer::setAudioPlaybackMode("ambient");
  auto application = host::desktop::NativeApplication::nativeApplication();
  application->addEventListener(host::events::Event::ACTIVATE,
                                Function(this, &EngStarup::activeHandler));
  application->addEventListener(host::events::Event::DEACTIVATE,
                                Function(this, &EngStarup::deactiveHandler));
}

EngStarup::~EngStarup() = default;

const host::ClassInfo& EngStarup::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine::EngStarup",
                                    &host::display::Sprite::staticClassInfo());
  return info;
}

const host::ClassInfo& EngStarup::classInfo() const { return staticClassInfo(); }

// Needs EngConstant::nativeStage to be set: both start operations record it before they fit the
// view port.
Rectangle EngStarup::screen() const {
  const host::display::Stage& native = *host::notNull(EngConstant::nativeStage.get());
  if (mIsPc) return Rectangle(0, 0, native.stageWidth(), native.stageHeight());
  return Rectangle(0, 0, native.fullScreenWidth(), native.fullScreenHeight());
}

Rectangle EngStarup::fitViewPort() const {
  const Rectangle whole = screen();
  Rectangle viewPort = whole;
  // Only the design-size start without pullUp keeps the aspect ratio. A 480 × 320 design on a 1136
  // × 640 screen is limited by the height, 640 / 320 = 2, and becomes 960 × 640 at x = 88; with
  // pullUp it takes the full 1136 × 640.
  if (mWithDesignSize && !mPullUp) {
    viewPort = ::engine::utils::RectangleUtil::fit(Rectangle(0, 0, mDesignWidth, mDesignHeight),
                                                   whole, "showAll");
  }
  // The status bar comes off the view port's own height (the design height would push the
  // view port past the screen whenever the two differ).
  viewPort.y = _statusBarHeight;
  viewPort.height -= _statusBarHeight;
  return viewPort;
}

void EngStarup::initEngineWithWH(const host::ClassInfo* mainClass, int32_t width, int32_t height,
                                 int32_t HDWidth, bool debug, bool isPc, bool pullUp,
                                 const std::string& gpuSurfaceProfile) {
  EngConstant::nativeStage = host::notNull(stage());
  EngConstant::StageWidth = width;
  EngConstant::StageHeight = height;
  mMainClass = mainClass;
  mWithDesignSize = true;
  mDebug = debug;
  mIsPc = isPc;
  mPullUp = pullUp;
  mDesignWidth = width;
  mDesignHeight = height;
  // Lost-context handling is switched on for every platform but iOS, before the engine is
  // constructed.
  Engine::setHandleLostContext(!Mobile::isIOS());
  // fitViewPort takes no arguments and reads the native stage and the option members, so all of
  // them must be stored by now.
  const Rectangle viewPort = fitViewPort();
  // The comparison is strict: with HDWidth 480, a view port 480 wide gives 1 and one 960 wide
  // gives 2.
  EngConstant::scale = viewPort.width > HDWidth ? 2 : 1;
  createEngine(viewPort, width, height, gpuSurfaceProfile);
}

void EngStarup::initEngine(const host::ClassInfo* mainClass, int32_t HDWidth, bool debug, bool isPc,
                           const std::string& gpuSurfaceProfile) {
  EngConstant::nativeStage = host::notNull(stage());
  mMainClass = mainClass;
  mWithDesignSize = false;
  mDebug = debug;
  mIsPc = isPc;
  Engine::setHandleLostContext(!Mobile::isIOS());
  const Rectangle viewPort = fitViewPort();
  EngConstant::scale = viewPort.width > HDWidth ? 2 : 1;
  // Here the stage size follows from the screen, so the scale must be known first: 1136 × 640 with
  // HDWidth 480 gives scale 2 and a stage of 568 × 320.
  EngConstant::StageWidth = host::toInt32(viewPort.width * (1.0 / EngConstant::scale));
  EngConstant::StageHeight = host::toInt32(viewPort.height * (1.0 / EngConstant::scale));
  createEngine(viewPort, EngConstant::StageWidth, EngConstant::StageHeight, gpuSurfaceProfile);
}

void EngStarup::createEngine(const Rectangle& viewPort, int32_t stageWidth, int32_t stageHeight,
                             const std::string& gpuSurfaceProfile) {
  host::display::Stage* native = EngConstant::nativeStage.get();
  _mEngine = host::make<Engine>(&EngRootClass::staticClassInfo(), native, &viewPort, nullptr,
                                "auto", host::Value(gpuSurfaceProfile));
  _mEngine->setAntiAliasing(0);
  _mEngine->stage()->setStageWidth(stageWidth);
  _mEngine->stage()->setStageHeight(stageHeight);
  _mEngine->setEnableErrorChecking(host::system::Capabilities::isDebugger());
  _mEngine->addEventListener(::engine::events::Event::ROOT_CREATED,
                             Function(this, &EngStarup::onRootCreated));
  native->addEventListener(host::events::Event::RESIZE, Function(this, &EngStarup::onStageResize));
  host::traceLine(std::string("handleLostContext:") +
                  (Engine::handleLostContext() ? "true" : "false"));
  host::traceLine("Scale:" + std::to_string(EngConstant::scale));
  host::traceLine("StageWidth:" + std::to_string(EngConstant::StageWidth));
  host::traceLine("StageHeight:" + std::to_string(EngConstant::StageHeight));
}

void EngStarup::onRootCreated(::engine::events::Event*, const host::Value& root) {
  // The flag keeps a repeated event from starting the engine again and creating a second main
  // sprite.
  if (mRootHandled) return;
  mRootHandled = true;
  auto appRoot = root.as<EngRootClass>();
  // Published before the main sprite exists, since its constructor runs inside the root's start
  // below and may look for the root.
  EngConstant::currnetAppRoot = appRoot;
  _mEngine->removeEventListener(::engine::events::Event::ROOT_CREATED,
                                Function(this, &EngStarup::onRootCreated));
  _mEngine->start();
  if (mDebug) {
    if (mWithDesignSize) {
      _mEngine->showStatsAt("left", "top", 1.5);
    } else {
      _mEngine->showStatsAt("right", "top", 1);
    }
  }
  host::notNull(appRoot.get())->start(mMainClass);
}

// Only the view port is fitted again. EngConstant::scale keeps its start-up value even when the
// new width crosses HDWidth, so art already chosen by it still matches.
void EngStarup::onStageResize() {
  if (_mEngine) _mEngine->setViewPort(fitViewPort());
}

void EngStarup::activeHandler(host::events::Event*) { host::traceLine("ACTIVATE"); }

void EngStarup::deactiveHandler(host::events::Event*) {
  host::traceLine("DEACTIVATE");
  if (!Mobile::isIOS()) host::traceLine("android deactiveHandler");
}

}  // namespace tovan::engine
