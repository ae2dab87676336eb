// The engine root: binds the engine to the native stage and to one GPU surface. It asks the
// surface for a GPU context over a list of profiles, builds the engine's stage, creates the
// application's root object, turns native mouse, touch, keyboard and resize events into engine
// events and runs the frame loop on the native stage's "enterFrame": time step, touch
// processing, the stage's enter-frame broadcast, the default juggler, then rendering through
// the render support. It owns the registry of shared GPU programs (kept per surface, so it
// outlives a lost context), the engine-wide current instance that the rest of the engine
// reads, and the fatal-error screen shown on the native overlay when the GPU is unusable.
//
// Every time the surface creates a context, the first one and each one after a loss, the
// engine takes it, configures the back buffer and dispatches "gpuContextCreate", on which
// textures and other GPU resources rebuild themselves.
//
// Ownership: the engine owns its stage, juggler, render support, touch processor and native
// overlay, and its context unless the context is shared. Its registrations on the native stage
// and the surface are weak: they never keep the engine alive.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"
#include "host/geom/Rectangle.h"

namespace engine::animation {
class Juggler;
}
namespace engine::display {
class DisplayObject;
class Stage;
}  // namespace engine::display
namespace engine::events {
class TouchProcessor;
}
namespace host::display {
class GpuSurface;
class Sprite;
class Stage;
}  // namespace host::display
namespace host::events {
class Event;
class ErrorEvent;
}  // namespace host::events
namespace host::gpu {
class GpuContext;
class GpuProgram;
}  // namespace host::gpu

namespace engine::core {

class StatsDisplay;

class RenderSupport;

class Engine : public events::EventDispatcher {
 public:
  static constexpr const char* VERSION = "1.6.1";
  static constexpr const char* PROGRAM_DATA_NAME = "Engine.programs";

  // An engine on the native stage that, once a context exists, instantiates `rootClass` (its
  // factory must make a display object) and adds it to the engine stage. A null view port
  // covers the whole native stage; a null surface is the native stage's first one. `profile`
  // is a profile name, "auto" (the best profile down to "baselineConstrained") or an Array of
  // names tried in order; another value throws ArgumentError. The first context request runs
  // here, so a synchronous failure of the only profile fails the construction.
  Engine(const host::ClassInfo* rootClass, host::display::Stage* stage,
         const host::geom::Rectangle* viewPort = nullptr,
         host::display::GpuSurface* gpuSurface = nullptr, std::string renderMode = "auto",
         const host::Value& profile = host::Value("baselineConstrained"));
  ~Engine() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Stops, removes every native registration and the overlay, disposes the stage, the render
  // support and the touch processor, releases the context unless it is shared, and stops
  // being current.
  void dispose();
  // A step of time and a render; the step is the time since the last frame, at most 1 s.
  void nextFrame();
  // Touches, then the stage's "enterFrame", then the juggler; nothing without a valid context.
  void advanceTime(double passedTime);
  // Draws the stage to the back buffer and presents it; nothing without a valid context.
  void render();
  void makeCurrent();
  // Shows the message on the native overlay, stops rendering, logs it and dispatches
  // "fatalError" with it.
  void stopWithFatalError(std::string_view message);
  // Frames advance time and render; the first step after a pause is short.
  void start();
  // Frames stop advancing time; without `suspendRendering` the frozen scene is still drawn.
  void stop(bool suspendRendering = false);

  // Programs by name, kept in the surface's data under "Engine.programs" until the next
  // context. Registering a name disposes the program held under it before; deleting disposes.
  // Without a context, registering throws the null-reference error.
  host::Ref<host::gpu::GpuProgram> registerProgram(const std::string& name,
                                                   std::span<const uint8_t> vertexShader,
                                                   std::span<const uint8_t> fragmentShader);
  host::Ref<host::gpu::GpuProgram> registerProgramFromSource(const std::string& name,
                                                             std::string_view vertexShader,
                                                             std::string_view fragmentShader);
  void deleteProgram(std::string_view name);
  // Null when absent.
  host::Ref<host::gpu::GpuProgram> getProgram(std::string_view name) const;
  bool hasProgram(std::string_view name) const;

  // Shows the statistics display on top of the stage at a corner or the centre, scaled;
  // without a context the request waits for the root. showStats reads whether it is shown;
  // false removes it without disposing it.
  void showStatsAt(std::string_view hAlign = "left", std::string_view vAlign = "top",
                   double scale = 1);
  bool showStats() const;
  void setShowStats(bool value);

  bool isStarted() const { return mStarted; }
  animation::Juggler* juggler() const { return mJuggler.get(); }
  // The current context or null.
  host::gpu::GpuContext* context() const;
  // A context exists and is not lost.
  bool contextValid() const;
  // The data kept for the surface: it survives a lost context.
  host::PlainObject& contextData() const;
  // The clipped view port's size, truncated; 0 before the first view-port update.
  int backBufferWidth() const;
  int backBufferHeight() const;
  // Pixels per point of the back buffer: the native content scale factor, truncated.
  int backBufferPixelsPerPoint() const;
  bool simulateMultitouch() const { return mSimulateMultitouch; }
  void setSimulateMultitouch(bool value);
  bool enableErrorChecking() const { return mEnableErrorChecking; }
  void setEnableErrorChecking(bool value);
  int antiAliasing() const { return mAntiAliasing; }
  void setAntiAliasing(int value);
  // The stored rectangle itself, in native pixels; changes apply at the next render.
  host::geom::Rectangle& viewPort() { return mViewPort; }
  const host::geom::Rectangle& viewPort() const { return mViewPort; }
  void setViewPort(const host::geom::Rectangle& value) { mViewPort = value; }
  // View port width × native content scale factor ÷ stage width.
  double contentScaleFactor() const;
  host::display::Sprite* nativeOverlay() const { return mNativeOverlay.get(); }
  display::Stage* stage() const { return mStage.get(); }
  host::display::GpuSurface* gpuSurface() const { return mGpuSurface.get(); }
  host::display::Stage* nativeStage() const { return mNativeStage.get(); }
  display::DisplayObject* root() const { return mRoot.get(); }
  bool shareContext() const { return mShareContext; }
  void setShareContext(bool value) { mShareContext = value; }
  const std::string& profile() const { return mProfile; }
  bool supportHighResolutions() const { return mSupportHighResolutions; }
  void setSupportHighResolutions(bool value);
  events::TouchProcessor* touchProcessor() const { return mTouchProcessor.get(); }
  // A different processor replaces the old one, which is disposed.
  void setTouchProcessor(const host::Ref<events::TouchProcessor>& value);

  // The current instance, or null.
  static Engine* current();
  // Every live instance, in construction order.
  static std::vector<Engine*> all();
  // The current instance's context, null without one.
  static host::gpu::GpuContext* currentContext();
  // The current instance's juggler, null without one.
  static animation::Juggler* currentJuggler();
  // The current instance's content scale factor, 1 without one.
  static double currentContentScaleFactor();
  // Whether native touch events reach the application (the multitouch input mode
  // "touchPoint"). Only before an instance is current; otherwise IllegalOperationError.
  static bool multitouchEnabled();
  static void setMultitouchEnabled(bool value);
  // Only before an instance is current; otherwise IllegalOperationError.
  static bool handleLostContext();
  static void setHandleLostContext(bool value);

  // internal:
  // An engine without a surface (it never has a context) on a view port, on a native stage of
  // its own; made current. No root.
  explicit Engine(const host::geom::Rectangle& viewPort);
  // An engine on a GPU surface and a view port, on a native stage of its own the size of the
  // view port; no root. The surface answers the context request in the run loop's next frame.
  Engine(const host::Ref<host::display::GpuSurface>& gpuSurface,
         const host::geom::Rectangle& viewPort, std::string profile = "baselineConstrained");
  // Back to no instance and the default settings.
  static void resetForTests();

 private:
  void construct(const host::ClassInfo* rootClass, host::display::Stage* stage,
                 const host::geom::Rectangle* viewPort, host::display::GpuSurface* gpuSurface,
                 const std::string& renderMode, const host::Value& profile);
  void initializeInstance(const host::ClassInfo* rootClass, host::display::Stage* stage,
                          const host::geom::Rectangle* viewPort,
                          host::display::GpuSurface* gpuSurface, const std::string& renderMode,
                          const host::Value& profile);
  void requestGpuContext(const std::string& renderMode, const host::Value& profile);
  void requestNextProfile();
  void onProfileCreated(host::events::Event* event);
  void onProfileError(host::events::Event* event);
  void finishProfileRequest();
  void initialize();
  void initializeGraphicsAPI();
  void initializeRoot();
  void updateViewPort(bool forceUpdate = false);
  void updateNativeOverlay();
  void onGpuSurfaceError(host::events::ErrorEvent* event);
  void onContextCreated(host::events::Event* event);
  void onEnterFrame();
  void onKey(host::events::Event* event);
  void onResize();
  void onMouseLeave();
  void onTouch(host::events::Event* event);
  void dispatchPendingResizes();
  void onRootCreatedShowStats();
  static std::vector<std::string> touchEventTypes();
  // The "Engine.programs" map of the context data (made when missing).
  host::PlainObject& programs() const;

  host::Ref<host::display::GpuSurface> mGpuSurface;
  host::Ref<display::Stage> mStage;
  const host::ClassInfo* mRootClass = nullptr;
  host::Ref<display::DisplayObject> mRoot;
  host::Ref<animation::Juggler> mJuggler;
  host::Ref<RenderSupport> mSupport;
  host::Ref<events::TouchProcessor> mTouchProcessor;
  int mAntiAliasing = 0;
  bool mSimulateMultitouch = false;
  bool mEnableErrorChecking = false;
  double mLastFrameTimestamp = 0.0;
  bool mLeftMouseDown = false;
  bool mShareContext = false;
  std::string mProfile;
  host::Ref<host::gpu::GpuContext> mContext;
  bool mStarted = false;
  bool mRendering = false;
  bool mSupportHighResolutions = false;
  host::geom::Rectangle mViewPort;
  host::geom::Rectangle mPreviousViewPort;
  std::optional<host::geom::Rectangle> mClippedViewPort;
  host::Ref<host::display::Stage> mNativeStage;
  host::Ref<host::display::Sprite> mNativeOverlay;
  double mNativeStageContentScaleFactor = 1.0;
  // Data of an engine without a surface.
  host::Ref<host::PlainObject> mOwnContextData;

  // The context request over profiles.
  std::string mRenderMode;
  std::vector<std::string> mProfiles;
  std::string mCurrentProfile;
  bool mRequestingContext = false;
  // Resizes that arrived while the context was lost, dispatched when it is back.
  std::vector<std::pair<int, int>> mPendingResizes;
  // The arguments of a showStatsAt that waits for the root.
  bool mStatsRequested = false;
  std::string mStatsHAlign = "left", mStatsVAlign = "top";
  double mStatsScale = 1;
  host::Ref<StatsDisplay> mStatsDisplay;
  bool mDisposed = false;
};

}  // namespace engine::core
