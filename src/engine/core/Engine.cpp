// Sections: statics and per-surface data; construction and the context request over profiles;
// context creation and the root; the frame loop and rendering; view port and overlay; native
// input; programs; statistics; fatal error, start, stop and disposal; accessors.
#include "engine/core/Engine.h"

#include "engine/core/StatsDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/Juggler.h"
#include "engine/core/RenderSupport.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Stage.h"
#include "engine/events/Event.h"
#include "engine/events/KeyboardEvent.h"
#include "engine/events/ResizeEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/events/TouchProcessor.h"
#include "engine/utils/SystemUtil.h"
#include "host/core/Array.h"
#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/display/GpuSurface.h"
#include "host/display/Shape.h"
#include "host/display/Sprite.h"
#include "host/display/Stage.h"
#include "host/errors/IllegalOperationError.h"
#include "host/events/ErrorEvent.h"
#include "host/events/Event.h"
#include "host/events/KeyboardEvent.h"
#include "host/events/MouseEvent.h"
#include "host/events/TouchEvent.h"
#include "host/gpu/GpuContext.h"
#include "host/gpu/GpuProgram.h"
#include "host/system/Capabilities.h"
#include "host/text/TextField.h"
#include "host/text/TextFormat.h"
#include "host/ui/Mouse.h"
#include "host/ui/Multitouch.h"
#include "host/utils/TimerFunctions.h"

namespace engine::core {

using host::Function;
using host::Ref;
using host::geom::Rectangle;
namespace native = host::events;

namespace {

// The engine that last called makeCurrent. The pointer doesn't own the engine, so dispose, the
// destructor and a failed construction clear it when it points to the engine in question.
Engine* sCurrent = nullptr;
bool sHandleLostContext = true;
// Plain pointers in order of construction. An engine adds itself early in initializeInstance and
// has to be erased before its memory goes, or all() would hand out a dangling pointer.
std::vector<Engine*> sAll;

// The driver text of a context that is gone. initializeInstance compares against it to decide
// whether a surface's existing context can be shared or a new one has to be requested.
constexpr const char* kDisposed = "Disposed";

// The data kept per surface, for as long as the surface lives.
using ContextDataStore =
    std::vector<std::pair<host::Weak<host::display::GpuSurface>, Ref<host::PlainObject>>>;

ContextDataStore& contextDataStore() {
  static ContextDataStore store;
  return store;
}

// A new, empty data map for the surface, replacing any earlier one, with an empty program map.
void resetContextData(host::display::GpuSurface* surface) {
  // Entries whose surface has died are swept out in the same pass, so the store doesn't grow as
  // surfaces come and go. The new entry goes to the end, which contextData relies on when it
  // refills a missing one.
  auto& store = contextDataStore();
  std::erase_if(store, [&](const auto& entry) {
    return entry.first.expired() || entry.first.get() == surface;
  });
  Ref<host::PlainObject> data = host::make<host::PlainObject>();
  data->set(Engine::PROGRAM_DATA_NAME, host::make<host::PlainObject>());
  store.emplace_back(host::Weak<host::display::GpuSurface>(surface), std::move(data));
}

// The timer counts milliseconds, so a reading of 1500 becomes 1.5. Juggler and touch times are
// handed on in seconds.
double nowInSeconds() { return host::utils::getTimer() / 1000.0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the context request

Engine::Engine(const host::ClassInfo* rootClass, host::display::Stage* stage,
               const Rectangle* viewPort, host::display::GpuSurface* gpuSurface,
               std::string renderMode, const host::Value& profile) {
  if (!stage) throw host::ArgumentError("Stage must not be null");
  if (!rootClass) throw host::ArgumentError("Root class must not be null");
  if (!gpuSurface) {
    // Without an explicit surface the stage's first one is used, so a stage with no surfaces fails
    // here, before anything has been registered.
    if (stage->gpuSurfaces().empty()) throw host::runtime_errors::nullReference();
    gpuSurface = stage->gpuSurfaces()[0].get();
  }
  construct(rootClass, stage, viewPort, gpuSurface, renderMode, profile);
}

// With no surface, initializeInstance returns before it asks for a context. contextValid then
// stays false, so advanceTime and render return at once, and contextData answers with the map
// created here instead of a per-surface entry.
Engine::Engine(const Rectangle& viewPort) : mOwnContextData(host::make<host::PlainObject>()) {
  // The private native stage takes the view port's size cut to whole numbers: 800.6 by 600 gives
  // 800 by 600. The local Ref may go at the end of the constructor because mNativeStage holds the
  // stage from then on.
  Ref<host::display::Stage> ownStage = host::make<host::display::Stage>(
      static_cast<int32_t>(viewPort.width), static_cast<int32_t>(viewPort.height));
  construct(nullptr, ownStage.get(), &viewPort, nullptr, "auto", host::Value());
}

Engine::Engine(const Ref<host::display::GpuSurface>& gpuSurface, const Rectangle& viewPort,
               std::string profile) {
  // The null check has to come first, since a null surface passed on to initializeInstance would
  // quietly build an engine that doesn't draw.
  host::notNull(gpuSurface);
  Ref<host::display::Stage> ownStage = host::make<host::display::Stage>(
      static_cast<int32_t>(viewPort.width), static_cast<int32_t>(viewPort.height));
  construct(nullptr, ownStage.get(), &viewPort, gpuSurface.get(), "auto", host::Value(profile));
}

// The constructors share this wrapper because C++ doesn't run ~Engine for an object whose
// constructor throws. The cleanup that the destructor or dispose would otherwise do has to happen
// in the catch block.
void Engine::construct(const host::ClassInfo* rootClass, host::display::Stage* stage,
                       const Rectangle* viewPort, host::display::GpuSurface* gpuSurface,
                       const std::string& renderMode, const host::Value& profile) {
  try {
    initializeInstance(rootClass, stage, viewPort, gpuSurface, renderMode, profile);
  } catch (...) {
    // A failed construction leaves nothing behind that points to this object.
    if (mNativeOverlay && mNativeOverlay->parent()) mNativeStage->removeChild(mNativeOverlay);
    // The profile listeners are still on the surface if the request threw halfway, so they are
    // taken off before the exception goes on to the caller.
    if (mRequestingContext) finishProfileRequest();
    if (sCurrent == this) sCurrent = nullptr;
    std::erase(sAll, this);
    throw;
  }
}

void Engine::initializeInstance(const host::ClassInfo* rootClass, host::display::Stage* stage,
                                const Rectangle* viewPort, host::display::GpuSurface* gpuSurface,
                                const std::string& renderMode, const host::Value& profile) {
  // The rectangle is copied, so the caller's view port may change or go away later without
  // affecting the engine.
  Rectangle area =
      viewPort ? *viewPort : Rectangle(0, 0, stage->stageWidth(), stage->stageHeight());

  utils::SystemUtil::initialize();
  sAll.push_back(this);
  // Made current before the parts below are built, so code they run can already find this engine
  // through the static accessors.
  makeCurrent();

  mRootClass = rootClass;
  mViewPort = area;
  mGpuSurface = Ref<host::display::GpuSurface>(gpuSurface);
  mPreviousViewPort = Rectangle();

  // Stage and view port start at the same size, apart from the cut to whole numbers, so one stage
  // unit is about one native point until either is changed. The background colour is taken over
  // from the native stage.
  mStage = host::make<display::Stage>(static_cast<int>(area.width), static_cast<int>(area.height),
                                      stage->color());
  mNativeOverlay = host::make<host::display::Sprite>();
  mNativeStage = Ref<host::display::Stage>(stage);
  mNativeStage->addChild(mNativeOverlay);

  mNativeStageContentScaleFactor = 1.0;
  mTouchProcessor = host::make<events::TouchProcessor>(mStage.get());
  mJuggler = host::make<animation::Juggler>();
  mAntiAliasing = 0;
  mSimulateMultitouch = false;
  mEnableErrorChecking = false;
  mSupportHighResolutions = false;
  mLastFrameTimestamp = nowInSeconds();
  mSupport = host::make<RenderSupport>();

  // The data map has to exist before a context arrives, because initializeGraphicsAPI and the
  // program methods write into it.
  if (mGpuSurface) resetContextData(mGpuSurface.get());

  mNativeStage->setScaleMode(host::display::StageScaleMode::NO_SCALE);
  mNativeStage->setAlign(host::display::StageAlign::TOP_LEFT);

  // The list depends on the multitouch mode at this moment, which is why setMultitouchEnabled
  // refuses to change it while an engine is current. dispose asks the same function which
  // listeners to remove.
  for (const std::string& type : touchEventTypes())
    mNativeStage->addEventListener(type, Function(this, &Engine::onTouch), false, 0, true);
  mNativeStage->addEventListener(native::Event::ENTER_FRAME, Function(this, &Engine::onEnterFrame),
                                 false, 0, true);
  mNativeStage->addEventListener(native::KeyboardEvent::KEY_DOWN, Function(this, &Engine::onKey),
                                 false, 0, true);
  mNativeStage->addEventListener(native::KeyboardEvent::KEY_UP, Function(this, &Engine::onKey),
                                 false, 0, true);
  mNativeStage->addEventListener(native::Event::RESIZE, Function(this, &Engine::onResize), false, 0,
                                 true);
  mNativeStage->addEventListener(native::Event::MOUSE_LEAVE, Function(this, &Engine::onMouseLeave),
                                 false, 0, true);
  if (!mGpuSurface) return;  // an engine that never draws

  // Priority 10 puts these two behind the profile listeners at 100. A profile attempt that is to
  // be retried can therefore stop the event before initialize or the fatal error screen sees it.
  mGpuSurface->addEventListener(host::display::GpuSurface::GPU_CONTEXT_CREATE,
                                Function(this, &Engine::onContextCreated), false, 10, true);
  mGpuSurface->addEventListener(native::ErrorEvent::ERROR,
                                Function(this, &Engine::onGpuSurfaceError), false, 10, true);

  const Ref<host::gpu::GpuContext>& existing = mGpuSurface->gpuContext();
  // A living context on the surface belongs to someone else and is shared; a disposed one counts
  // as none and leads to a fresh request.
  if (existing && existing->driverInfo() != kDisposed) {
    if (profile.isString() && profile.toString() != "auto") {
      // The context's own profile wins over the one supplied. The supplied name fills in when the
      // context reports an empty one; with "auto" there would be nothing to fall back on, hence
      // the error below.
      mProfile = existing->profile().empty() ? profile.toString() : existing->profile();
    } else {
      throw host::ArgumentError(
          "When sharing the gpuContext, the actual profile has to be supplied");
    }
    mShareContext = true;
    // A shared context has already been created, so no creation event can be expected to start the
    // engine. The timer does it instead, after the constructor has returned and the caller has had
    // a chance to add listeners.
    host::utils::setTimeout(Function(this, &Engine::initialize), 1);
  } else {
    mShareContext = false;
    requestGpuContext(renderMode, profile);
  }
}

// Turns the profile argument into a list of candidates and tries them from the front. A plain name
// gives a list of one, "auto" the built-in order, and an array its own order. Each failure moves
// on to the next name until one is accepted or the list is empty.
void Engine::requestGpuContext(const std::string& renderMode, const host::Value& profile) {
  mProfiles.clear();
  if (profile.isString() && profile.toString() == "auto") {
    mProfiles = {"standard", "standardConstrained", "baselineExtended", "baseline",
                 "baselineConstrained"};
  } else if (profile.isString()) {
    mProfiles = {profile.toString()};
  } else if (Ref<host::Array> list = profile.as<host::Array>()) {
    for (const host::Value& name : list->items()) mProfiles.push_back(name.toString());
  } else {
    throw host::ArgumentError("Profile must be of type 'String' or 'Array'");
  }
  mRenderMode = renderMode;
  // The flag goes up before the listeners are added, so that a throw from here on makes construct
  // take them off again.
  mRequestingContext = true;
  mGpuSurface->addEventListener(host::display::GpuSurface::GPU_CONTEXT_CREATE,
                                Function(this, &Engine::onProfileCreated), false, 100);
  mGpuSurface->addEventListener(native::ErrorEvent::ERROR, Function(this, &Engine::onProfileError),
                                false, 100);
  requestNextProfile();
}

void Engine::requestNextProfile() {
  // A retry may still be waiting in a timer when the request has been finished, for example by
  // dispose. The flag turns such a late call into nothing.
  if (!mRequestingContext || mProfiles.empty()) return;
  mCurrentProfile = mProfiles.front();
  // The name leaves the list before the attempt, so an empty list means that the current attempt
  // is the last one. The handlers and the catch block below depend on this.
  mProfiles.erase(mProfiles.begin());
  try {
    mGpuSurface->requestGpuContext(mRenderMode, mCurrentProfile);
  } catch (const host::Error&) {
    // An error thrown directly by the call is treated like an error event: the next candidate
    // follows from a timer, and the last failure is passed on to the caller.
    if (mProfiles.empty()) throw;
    host::utils::setTimeout(Function(this, &Engine::requestNextProfile), 1);
  }
}

// Runs before onContextCreated. If the context is accepted, the event goes on and starts
// initialize, which finds mProfile already set; updateViewPort reads it there.
void Engine::onProfileCreated(native::Event* event) {
  const Ref<host::gpu::GpuContext>& created = mGpuSurface->gpuContext();
  // A software renderer is taken only when nothing else is left.
  if (mRenderMode == "auto" && !mProfiles.empty() && created &&
      created->driverInfo().find("Software") != std::string::npos) {
    // Handled as a failed attempt: this stops the event, so the engine isn't initialized on the
    // software context, and schedules the next profile. With "standard" just tried and four names
    // left, "standardConstrained" comes next.
    onProfileError(event);
    return;
  }
  mProfile = mCurrentProfile;
  finishProfileRequest();
}

void Engine::onProfileError(native::Event* event) {
  if (!mProfiles.empty()) {
    // Stopping the event hides the failure from onGpuSurfaceError, which would end the engine with
    // an error screen. Once the list is empty the event is let through, and that screen appears.
    event->stopImmediatePropagation();
    host::utils::setTimeout(Function(this, &Engine::requestNextProfile), 1);
  } else {
    finishProfileRequest();
  }
}

// Once these listeners are gone, a context created later, such as after a loss, goes straight to
// onContextCreated and leaves the chosen profile alone.
void Engine::finishProfileRequest() {
  mRequestingContext = false;
  mGpuSurface->removeEventListener(host::display::GpuSurface::GPU_CONTEXT_CREATE,
                                   Function(this, &Engine::onProfileCreated));
  mGpuSurface->removeEventListener(native::ErrorEvent::ERROR,
                                   Function(this, &Engine::onProfileError));
}

std::vector<std::string> Engine::touchEventTypes() {
  std::vector<std::string> types;
  // Touch and mouse events can both be wanted: a device with touch mode and a cursor gets all six
  // types. onTouch then drops the primary finger, which would otherwise be counted twice.
  if (multitouchEnabled()) {
    types.emplace_back(native::TouchEvent::TOUCH_BEGIN);
    types.emplace_back(native::TouchEvent::TOUCH_MOVE);
    types.emplace_back(native::TouchEvent::TOUCH_END);
  }
  if (!multitouchEnabled() || host::ui::Mouse::supportsCursor()) {
    types.emplace_back(native::MouseEvent::MOUSE_DOWN);
    types.emplace_back(native::MouseEvent::MOUSE_MOVE);
    types.emplace_back(native::MouseEvent::MOUSE_UP);
  }
  return types;
}

// ---------------------------------------------------------------------------------------------
// Context creation and the root

void Engine::onContextCreated(native::Event* event) {
  // A context already in mContext means that this event announces a replacement after a loss. If
  // losses aren't handled, the engine stops; otherwise initialize runs again on the new context
  // and keeps the root.
  if (!sHandleLostContext && mContext) {
    event->stopImmediatePropagation();
    stopWithFatalError("The application lost the device context!");
    host::trace("[Engine] Enable 'Engine.handleLostContext' to avoid this error.");
  } else {
    initialize();
  }
}

void Engine::initialize() {
  // Listeners called during these steps may drop the last outside reference to the engine. The
  // local Ref keeps it alive until the method returns; other methods here that call out do the
  // same.
  Ref<Engine> self(this);
  makeCurrent();
  // The context comes before the root, so the root's constructor already finds it through the
  // current engine. The time stamp is taken last, so the time spent building the root isn't
  // counted in the first frame.
  initializeGraphicsAPI();
  initializeRoot();
  mTouchProcessor->setSimulateMultitouch(mSimulateMultitouch);
  mLastFrameTimestamp = nowInSeconds();
}

void Engine::initializeGraphicsAPI() {
  mContext = mGpuSurface->gpuContext();
  host::notNull(mContext.get());
  // The setter merely stores the value while there is no context, so it's applied here, and again
  // for a replacement context.
  mContext->setEnableErrorChecking(mEnableErrorChecking);
  // Programs belong to the context they were made on: dropped, not disposed; the render code
  // registers them again on first use.
  contextData().set(PROGRAM_DATA_NAME, host::make<host::PlainObject>());
  host::trace("[Engine] Initialization complete.");
  host::trace("[Engine] Display Driver: " + mContext->driverInfo());
  // Forced because a new context needs its back buffer configured even when the view port hasn't
  // changed. It also fills mClippedViewPort, which render dereferences.
  updateViewPort(true);
  dispatchEventWith(events::Event::GPU_CONTEXT_CREATE, false, host::Value(mContext));
}

void Engine::initializeRoot() {
  // The root is created once. A second initialize after a context loss finds mRoot set and
  // returns, so neither the object nor ROOT_CREATED is repeated.
  if (mRoot || !mRootClass) return;
  Ref<host::Object> instance = mRootClass->newInstance();
  Ref<display::DisplayObject> root(dynamic_cast<display::DisplayObject*>(instance.get()));
  if (!root) throw host::Error("Invalid root class: " + mRootClass->qualifiedName());
  mRoot = root;
  // Index 0 puts the root beneath children that were added to the stage earlier.
  mStage->addChildAt(mRoot, 0);
  dispatchEventWith(events::Event::ROOT_CREATED, false, host::Value(mRoot));
}

// Reached for errors that the profile handler let through or that came after the request ended. An
// unavailable context gets a hint naming the setting for the player type in use; other errors show
// their own text.
void Engine::onGpuSurfaceError(native::ErrorEvent* event) {
  std::string message;
  if (event->errorID() == host::display::GpuSurface::kContextUnavailableId) {
    const char* mode =
        host::system::Capabilities::playerType() == "Desktop" ? "renderMode" : "windowMode";
    message = std::string("GpuContext not available! Possible reasons: wrong ") + mode +
              " or missing device support.";
  } else {
    message = "GpuSurface error: " + event->text();
  }
  stopWithFatalError(message);
}

// ---------------------------------------------------------------------------------------------
// The frame loop and rendering

void Engine::onEnterFrame() {
  Ref<Engine> self(this);
  // With a shared context the engine doesn't drive itself: nextFrame, or advanceTime and render,
  // have to be called from outside. Otherwise a started engine advances and draws, and one stopped
  // without suspending rendering just redraws.
  if (!mShareContext) {
    if (mStarted)
      nextFrame();
    else if (mRendering)
      render();
  }
  updateNativeOverlay();
}

void Engine::nextFrame() {
  double now = nowInSeconds();
  double passedTime = now - mLastFrameTimestamp;
  // A long pause counts as one second at most, so animations don't leap ahead: a gap of 3.5 s
  // advances them by 1.0 s, while a gap of 0.016 s passes unchanged.
  if (passedTime > 1.0) passedTime = 1.0;
  mLastFrameTimestamp = now;
  advanceTime(passedTime);
  render();
}

void Engine::advanceTime(double passedTime) {
  if (!contextValid()) return;
  Ref<Engine> self(this);
  makeCurrent();
  // A handler may replace the touch processor while it runs, and setTouchProcessor would drop the
  // engine's reference to the old one. The local Refs here keep each object alive through its own
  // call.
  Ref<events::TouchProcessor> touchProcessor = mTouchProcessor;
  // Touches go first, so what their handlers change or add to the juggler takes effect in this
  // frame. The juggler runs last, just before nextFrame draws.
  touchProcessor->advanceTime(passedTime);
  Ref<display::Stage> stage = mStage;
  stage->advanceTime(passedTime);
  Ref<animation::Juggler> juggler = mJuggler;
  juggler->advanceTime(passedTime);
}

void Engine::render() {
  if (!contextValid()) return;
  Ref<Engine> self(this);
  makeCurrent();
  // Has to precede the projection below, which uses the clipped view port this call computes. When
  // nothing has changed it returns early.
  updateViewPort();
  mSupport->nextFrame();

  // View port points per stage unit. A stage 400 wide in a view port 800 wide gives 2.
  double scaleX = mViewPort.width / mStage->stageWidth();
  double scaleY = mViewPort.height / mStage->stageHeight();

  mContext->setDepthTest(false, "always");
  mContext->setCulling("none");

  mSupport->setRenderTarget(nullptr);
  // The projection covers just the visible part, in stage units. With a scale of 2, a view port at
  // x -100 and 800 wide, clipped to 700, starts at 100 / 2 = 50 and spans 700 / 2 = 350 units. An
  // x of zero or more needs no offset, since the surface itself is moved there.
  mSupport->setProjectionMatrix(
      mViewPort.x < 0 ? -mViewPort.x / scaleX : 0.0, mViewPort.y < 0 ? -mViewPort.y / scaleY : 0.0,
      mClippedViewPort->width / scaleX, mClippedViewPort->height / scaleY, mStage->stageWidth(),
      mStage->stageHeight(), &mStage->cameraPosition());

  // On a shared context, clearing here would wipe what others have drawn into the same frame, and
  // presenting below would end their frame early. Both are left to whoever runs that context.
  if (!mShareContext) RenderSupport::clear(mStage->color(), 1.0);

  Ref<display::Stage> stage = mStage;
  stage->render(*mSupport, 1.0);
  // Quads still collected in the batch have to be drawn before present, and before the draw count
  // is read. The statistics were rendered above, so the number set here shows up in the next
  // picture.
  mSupport->finishQuadBatch();
  if (mStatsDisplay) mStatsDisplay->setDrawCount(mSupport->drawCount());

  if (!mShareContext) mContext->present();
  // Scripted input now has a picture to aim at: its design points map through the view port.
  if (mStarted) mNativeStage->setScriptView(mViewPort, mStage->stageWidth(), mStage->stageHeight());
}

// ---------------------------------------------------------------------------------------------
// View port and native overlay

void Engine::updateViewPort(bool forceUpdate) {
  if (!forceUpdate && mViewPort.width == mPreviousViewPort.width &&
      mViewPort.height == mPreviousViewPort.height && mViewPort.x == mPreviousViewPort.x &&
      mViewPort.y == mPreviousViewPort.y)
    return;

  // Kept as a copy, so that a change made to mViewPort is noticed at the next render without a
  // call from whoever changed it.
  mPreviousViewPort = mViewPort;
  mClippedViewPort = mViewPort.intersection(
      Rectangle(0, 0, mNativeStage->stageWidth(), mNativeStage->stageHeight()));

  // The clipped area is set before this return because the projection needs it on a shared context
  // too. The back buffer and the surface position are left alone there.
  if (mShareContext) return;

  int width = static_cast<int>(mClippedViewPort->width);
  int height = static_cast<int>(mClippedViewPort->height);
  // In this profile the buffer is shrunk before the surface moves, so the surface never sits at
  // the new position with the old, possibly larger, buffer. The configureBackBuffer call after the
  // move gives it the real size.
  if (mProfile == "baselineConstrained")
    mContext->configureBackBuffer(32, 32, mAntiAliasing, false);
  mGpuSurface->setX(mClippedViewPort->x);
  mGpuSurface->setY(mClippedViewPort->y);
  mContext->configureBackBuffer(width, height, mAntiAliasing, false, mSupportHighResolutions);

  if (mSupportHighResolutions)
    mNativeStageContentScaleFactor = mNativeStage->contentsScaleFactor();
  else
    mNativeStageContentScaleFactor = 1.0;
}

// Gives the overlay the stage's coordinates, so native children placed at stage positions line up
// with the rendered picture. A view port of 800 for a stage of 400 scales the overlay by 2.
void Engine::updateNativeOverlay() {
  mNativeOverlay->setX(mViewPort.x);
  mNativeOverlay->setY(mViewPort.y);
  mNativeOverlay->setScaleX(mViewPort.width / mStage->stageWidth());
  mNativeOverlay->setScaleY(mViewPort.height / mStage->stageHeight());
}

// ---------------------------------------------------------------------------------------------
// Native input

void Engine::onTouch(native::Event* event) {
  // A stopped engine ignores touches and the mouse, so nothing piles up in the touch processor
  // while advanceTime isn't running.
  if (!mStarted) return;

  double globalX = 0, globalY = 0;
  // The mouse keeps touch ID 0 and the default pressure and size of 1, so the rest of the engine
  // can treat it as one more finger.
  int touchID = 0;
  double pressure = 1.0, width = 1.0, height = 1.0;
  const std::string& type = event->type();

  if (auto* mouse = dynamic_cast<native::MouseEvent*>(event)) {
    globalX = mouse->stageX();
    globalY = mouse->stageY();
    if (type == native::MouseEvent::MOUSE_DOWN)
      mLeftMouseDown = true;
    else if (type == native::MouseEvent::MOUSE_UP)
      mLeftMouseDown = false;
  } else if (auto* touch = dynamic_cast<native::TouchEvent*>(event)) {
    // With a mouse, the primary finger also arrives as the mouse.
    if (host::ui::Mouse::supportsCursor() && touch->isPrimaryTouchPoint()) return;
    globalX = touch->stageX();
    globalY = touch->stageY();
    touchID = touch->touchPointID();
    pressure = touch->pressure();
    width = touch->sizeX();
    height = touch->sizeY();
  } else {
    return;
  }

  const char* phase;
  if (type == native::TouchEvent::TOUCH_BEGIN || type == native::MouseEvent::MOUSE_DOWN)
    phase = events::TouchPhase::BEGAN;
  else if (type == native::TouchEvent::TOUCH_MOVE)
    phase = events::TouchPhase::MOVED;
  else if (type == native::TouchEvent::TOUCH_END || type == native::MouseEvent::MOUSE_UP)
    phase = events::TouchPhase::ENDED;
  else
    phase = mLeftMouseDown ? events::TouchPhase::MOVED : events::TouchPhase::HOVER;

  // From native stage points to stage units, the reverse of the view port mapping. With a view
  // port at x 100 and 800 wide and a stage of 400, a touch at 500 lands at 400 * (500 - 100) / 800
  // = 200. A view port side of zero has no usable result here.
  globalX = mStage->stageWidth() * (globalX - mViewPort.x) / mViewPort.width;
  globalY = mStage->stageHeight() * (globalY - mViewPort.y) / mViewPort.height;

  mTouchProcessor->enqueue(touchID, phase, globalX, globalY, pressure, width, height);

  // A released button leaves the mouse hovering where it was.
  if (type == native::MouseEvent::MOUSE_UP)
    mTouchProcessor->enqueue(touchID, events::TouchPhase::HOVER, globalX, globalY);
}

void Engine::onMouseLeave() { mTouchProcessor->enqueueMouseLeftStage(); }

// Wraps the native key event and broadcasts it through the stage of this engine, which is made
// current first. If a listener prevents the default, that is carried back to the native event, so
// the host skips its own action too.
void Engine::onKey(native::Event* event) {
  if (!mStarted) return;
  auto* key = dynamic_cast<native::KeyboardEvent*>(event);
  if (!key) return;
  Ref<Engine> self(this);
  Ref<events::KeyboardEvent> keyEvent = host::make<events::KeyboardEvent>(
      key->type(), key->charCode(), key->keyCode(), key->keyLocation(), key->ctrlKey(),
      key->altKey(), key->shiftKey());
  makeCurrent();
  Ref<display::Stage> stage = mStage;
  stage->broadcastEvent(keyEvent);
  if (keyEvent->isDefaultPrevented()) key->preventDefault();
}

// Sizes are queued first and then sent at once if the context is usable. Without one they wait
// until it is created.
void Engine::onResize() {
  int width = mNativeStage->stageWidth();
  int height = mNativeStage->stageHeight();
  mPendingResizes.emplace_back(width, height);
  if (contextValid()) {
    dispatchPendingResizes();
  } else if (mPendingResizes.size() == 1) {
    // Added for the first waiting size alone. If 800 by 600 and then 1024 by 768 arrive with no
    // context, one listener is added and later sends both.
    addEventListener(events::Event::GPU_CONTEXT_CREATE,
                     Function(this, &Engine::dispatchPendingResizes));
  }
}

void Engine::dispatchPendingResizes() {
  Ref<Engine> self(this);
  makeCurrent();
  removeEventListener(events::Event::GPU_CONTEXT_CREATE,
                      Function(this, &Engine::dispatchPendingResizes));
  // Each resize that waited is told in the order it happened, with its own size.
  std::vector<std::pair<int, int>> sizes;
  // Swapping the list out leaves the member empty before any listener runs. A resize reported
  // during the loop then starts a new list instead of changing the one being walked.
  sizes.swap(mPendingResizes);
  Ref<display::Stage> stage = mStage;
  for (const auto& [width, height] : sizes)
    stage->dispatchEvent(host::make<events::ResizeEvent>(events::Event::RESIZE, width, height));
}

// ---------------------------------------------------------------------------------------------
// Programs

host::PlainObject& Engine::programs() const {
  // Looked up on each call instead of cached, because initializeGraphicsAPI replaces the map for a
  // new context and an old reference would miss that.
  host::PlainObject& data = contextData();
  Ref<host::PlainObject> map = data.get(PROGRAM_DATA_NAME).as<host::PlainObject>();
  if (!map) {
    map = host::make<host::PlainObject>();
    data.set(PROGRAM_DATA_NAME, map);
  }
  return *map;  // held by the context data
}

// Replaces a program of the same name: the old one is removed and disposed first, so Refs to it
// held elsewhere then point to a disposed program. A context must exist by now.
Ref<host::gpu::GpuProgram> Engine::registerProgram(const std::string& name,
                                                   std::span<const uint8_t> vertexShader,
                                                   std::span<const uint8_t> fragmentShader) {
  deleteProgram(name);
  Ref<host::gpu::GpuProgram> program = host::notNull(mContext.get())->createProgram();
  program->upload(vertexShader, fragmentShader);
  programs().set(name, program);
  return program;
}

Ref<host::gpu::GpuProgram> Engine::registerProgramFromSource(const std::string& name,
                                                             std::string_view vertexShader,
                                                             std::string_view fragmentShader) {
  deleteProgram(name);
  Ref<host::gpu::GpuProgram> program = RenderSupport::assembleGasm(vertexShader, fragmentShader);
  programs().set(name, program);
  return program;
}

void Engine::deleteProgram(std::string_view name) {
  host::PlainObject& map = programs();
  // The local Ref keeps the program alive after the map lets go of it, so it can still be
  // disposed. An unknown name does nothing, which lets the register methods call this
  // unconditionally.
  if (Ref<host::gpu::GpuProgram> program = map.get(name).as<host::gpu::GpuProgram>()) {
    map.remove(name);
    program->dispose();
  }
}

Ref<host::gpu::GpuProgram> Engine::getProgram(std::string_view name) const {
  return programs().get(name).as<host::gpu::GpuProgram>();
}

bool Engine::hasProgram(std::string_view name) const { return programs().has(name); }

// ---------------------------------------------------------------------------------------------
// Statistics

void Engine::showStatsAt(std::string_view hAlign, std::string_view vAlign, double scale) {
  if (!mContext) {
    // The latest request waits for the root.
    mStatsHAlign = hAlign;
    mStatsVAlign = vAlign;
    mStatsScale = scale;
    // One listener is enough however often this is called while waiting, because it reads the
    // stored values when it fires.
    if (!mStatsRequested) {
      mStatsRequested = true;
      addEventListener(events::Event::ROOT_CREATED,
                       Function(this, &Engine::onRootCreatedShowStats));
    }
    return;
  }
  const int stageWidth = host::toInt32(mStage->stageWidth());
  const int stageHeight = host::toInt32(mStage->stageHeight());
  if (!mStatsDisplay) {
    mStatsDisplay = host::make<StatsDisplay>();
    // The display lies over the content, so it's made untouchable to let touches reach what is
    // beneath it.
    mStatsDisplay->setTouchable(false);
    mStage->addChild(mStatsDisplay);
  }
  mStatsDisplay->setScaleX(scale);
  mStatsDisplay->setScaleY(scale);
  // Measured after scaling, since the alignment below needs the size as shown. Centred positions
  // are cut to whole units: a stage of 401 and a width of 50 give 175.5, so x becomes 175. Names
  // other than the edge names mean centred.
  const double width = mStatsDisplay->width(), height = mStatsDisplay->height();
  if (hAlign == "left")
    mStatsDisplay->setX(0);
  else if (hAlign == "right")
    mStatsDisplay->setX(stageWidth - width);
  else
    mStatsDisplay->setX(host::toInt32((stageWidth - width) / 2));
  if (vAlign == "top")
    mStatsDisplay->setY(0);
  else if (vAlign == "bottom")
    mStatsDisplay->setY(stageHeight - height);
  else
    mStatsDisplay->setY(host::toInt32((stageHeight - height) / 2));
}

void Engine::onRootCreatedShowStats() {
  // Removed before the call below, so a later ROOT_CREATED doesn't place the display again. The
  // context is set by the time the root exists, so this call takes the direct path.
  removeEventListener(events::Event::ROOT_CREATED, Function(this, &Engine::onRootCreatedShowStats));
  mStatsRequested = false;
  showStatsAt(mStatsHAlign, mStatsVAlign, mStatsScale);
}

bool Engine::showStats() const { return mStatsDisplay && mStatsDisplay->parent() != nullptr; }

void Engine::setShowStats(bool value) {
  if (value == showStats()) return;
  if (value) {
    // A display that was hidden earlier comes back with its old position and scale; the first
    // showing goes through showStatsAt with its default arguments.
    if (mStatsDisplay)
      mStage->addChild(mStatsDisplay);
    else
      showStatsAt();
  } else {
    // The display can't be null here: a false value gets past the first check when showStats() is
    // true, and that requires a display with a parent.
    mStatsDisplay->removeFromParent();
  }
}

// ---------------------------------------------------------------------------------------------
// Fatal error, start, stop and disposal

void Engine::stopWithFatalError(std::string_view message) {
  Ref<Engine> self(this);
  double stageWidth = mStage->stageWidth();
  double stageHeight = mStage->stageHeight();

  Ref<host::display::Shape> background = host::make<host::display::Shape>();
  background->graphics().beginFill(0x0, 0.8);
  background->graphics().drawRect(0, 0, stageWidth, stageHeight);

  Ref<host::text::TextFormat> format =
      host::make<host::text::TextFormat>(std::string("Verdana"), 14.0, 0xFFFFFFu);
  format->setAlign(host::text::TextFormatAlign::CENTER);

  // Width and wrapping are set before the text, so the height read for centring belongs to the
  // wrapped message. On a stage 400 wide the field is 300 wide and starts at (400 - 300) * 0.5 =
  // 50.
  Ref<host::text::TextField> textField = host::make<host::text::TextField>();
  textField->setDefaultTextFormat(format);
  textField->setWordWrap(true);
  textField->setWidth(stageWidth * 0.75);
  textField->setAutoSize(host::text::TextFieldAutoSize::CENTER);
  textField->setText(message);
  textField->setX((stageWidth - textField->width()) * 0.5);
  textField->setY((stageHeight - textField->height()) * 0.5);
  textField->setBackground(true);
  textField->setBackgroundColor(0x550000);

  // The overlay may not have been placed yet, or the view port may have changed since the last
  // frame. It is aligned first so that the stage-sized background covers the view port.
  updateNativeOverlay();
  mNativeOverlay->addChild(background);
  mNativeOverlay->addChild(textField);
  // Stopped before FATAL_ERROR goes out, so its listeners find an engine that is no longer
  // running. The native overlay keeps the message visible without any rendering by the engine.
  stop(true);

  host::trace("[Engine] " + std::string(message));
  dispatchEventWith(events::Event::FATAL_ERROR, false, host::Value(std::string(message)));
}

void Engine::start() {
  mStarted = mRendering = true;
  // Restarts the clock, so the time spent stopped isn't handed to the animations as passed time.
  mLastFrameTimestamp = nowInSeconds();
}

// Time and input stop in both cases. With false, rendering goes on each frame, so changes made by
// hand still show; with true, drawing stops as well.
void Engine::stop(bool suspendRendering) {
  mStarted = false;
  mRendering = !suspendRendering;
}

void Engine::dispose() {
  if (mDisposed) return;
  // Set before the teardown, so a second call, including one made by a handler during it, returns
  // at once.
  mDisposed = true;
  Ref<Engine> self(this);
  stop(true);

  // Native listeners go first, so no frame, key or resize can reach the engine while its parts are
  // being taken down.
  mNativeStage->removeEventListener(native::Event::ENTER_FRAME,
                                    Function(this, &Engine::onEnterFrame));
  mNativeStage->removeEventListener(native::KeyboardEvent::KEY_DOWN,
                                    Function(this, &Engine::onKey));
  mNativeStage->removeEventListener(native::KeyboardEvent::KEY_UP, Function(this, &Engine::onKey));
  mNativeStage->removeEventListener(native::Event::RESIZE, Function(this, &Engine::onResize));
  mNativeStage->removeEventListener(native::Event::MOUSE_LEAVE,
                                    Function(this, &Engine::onMouseLeave));
  if (mNativeOverlay->parent()) mNativeStage->removeChild(mNativeOverlay);
  for (const std::string& type : touchEventTypes())
    mNativeStage->removeEventListener(type, Function(this, &Engine::onTouch));

  if (mGpuSurface) {
    mGpuSurface->removeEventListener(host::display::GpuSurface::GPU_CONTEXT_CREATE,
                                     Function(this, &Engine::onContextCreated));
    mGpuSurface->removeEventListener(native::ErrorEvent::ERROR,
                                     Function(this, &Engine::onGpuSurfaceError));
    // Ends a profile search still under way. It also clears the flag, which makes a retry waiting
    // in a timer do nothing.
    if (mRequestingContext) finishProfileRequest();
  }

  if (mStage) mStage->dispose();
  if (mSupport) mSupport->dispose();
  if (mTouchProcessor) mTouchProcessor->dispose();
  // Another engine may have become current meanwhile and must stay so. This one remains reachable
  // through the statics until its stage, render support and touch processor are disposed.
  if (sCurrent == this) sCurrent = nullptr;
  // A shared context stays alive, because its owner and other users still draw with it. An own
  // context goes after the stage and the render support, which are disposed while it still exists.
  if (mContext && !mShareContext) mContext->dispose(false);
  std::erase(sAll, this);
}

// Clears the static pointers for an engine released without dispose. It doesn't dispose the stage
// or the context itself; that takes an explicit dispose call.
Engine::~Engine() {
  if (sCurrent == this) sCurrent = nullptr;
  std::erase(sAll, this);
}

// ---------------------------------------------------------------------------------------------
// Accessors and statics

const host::ClassInfo& Engine::staticClassInfo() {
  static const host::ClassInfo info("engine.core::Engine",
                                    &events::EventDispatcher::staticClassInfo());
  return info;
}

const host::ClassInfo& Engine::classInfo() const { return staticClassInfo(); }

// The last caller wins. Methods that run user code call this first, so with several engines the
// static accessors answer for the one whose code is running.
void Engine::makeCurrent() { sCurrent = this; }

host::gpu::GpuContext* Engine::context() const { return mContext.get(); }

// The context reads "Disposed" exactly when it is no longer usable; asked every frame, so without
// building the driver text.
bool Engine::contextValid() const { return mContext && mContext->usable(); }

// Engines on the same surface get the same map, and so share their programs. The reference stays
// valid when the store grows, since the entries hold the map through a Ref.
host::PlainObject& Engine::contextData() const {
  if (!mGpuSurface) return *mOwnContextData;
  for (const auto& entry : contextDataStore())
    if (entry.first.get() == mGpuSurface.get()) return *entry.second;
  // The surface lives as long as this engine, so its entry is there; refill it if not.
  resetContextData(mGpuSurface.get());
  return *contextDataStore().back().second;
}

// Zero until the view port has been applied for the first time. The size is that of the visible
// part and isn't multiplied by the content scale factor.
int Engine::backBufferWidth() const {
  return mClippedViewPort ? static_cast<int>(mClippedViewPort->width) : 0;
}

int Engine::backBufferHeight() const {
  return mClippedViewPort ? static_cast<int>(mClippedViewPort->height) : 0;
}

int Engine::backBufferPixelsPerPoint() const {
  return static_cast<int>(mNativeStageContentScaleFactor);
}

// Screen pixels per stage unit: a view port of 640 with a native factor of 2 on a stage of 320
// gives 640 * 2 / 320 = 4. Code that picks texture sizes can use it.
double Engine::contentScaleFactor() const {
  return mViewPort.width * mNativeStageContentScaleFactor / mStage->stageWidth();
}

void Engine::setSimulateMultitouch(bool value) {
  mSimulateMultitouch = value;
  // Before there is a context the value is just stored; initialize passes it to the touch
  // processor later.
  if (mContext) mTouchProcessor->setSimulateMultitouch(value);
}

void Engine::setEnableErrorChecking(bool value) {
  mEnableErrorChecking = value;
  if (mContext) mContext->setEnableErrorChecking(value);
}

void Engine::setAntiAliasing(int value) {
  if (value == mAntiAliasing) return;
  mAntiAliasing = value;
  // Forced because the view port itself hasn't changed, and a plain update would return before it
  // configured the back buffer. Without a usable context the new value waits for
  // initializeGraphicsAPI.
  if (contextValid()) updateViewPort(true);
}

void Engine::setSupportHighResolutions(bool value) {
  if (value == mSupportHighResolutions) return;
  mSupportHighResolutions = value;
  if (contextValid()) updateViewPort(true);
}

void Engine::setTouchProcessor(const Ref<events::TouchProcessor>& value) {
  // Setting the same processor again must do nothing, or the line below would dispose the one that
  // stays in use.
  if (value == mTouchProcessor) return;
  if (mTouchProcessor) mTouchProcessor->dispose();
  mTouchProcessor = value;
}

Engine* Engine::current() { return sCurrent; }

// Returns a copy, so a caller can walk it and dispose engines on the way although dispose erases
// them from the original list.
std::vector<Engine*> Engine::all() { return sAll; }

host::gpu::GpuContext* Engine::currentContext() {
  return sCurrent != nullptr ? sCurrent->context() : nullptr;
}

animation::Juggler* Engine::currentJuggler() {
  return sCurrent != nullptr ? sCurrent->juggler() : nullptr;
}

// Falls back to 1.0 without a current engine, which means one pixel per unit, so callers can
// multiply or divide by it without a check.
double Engine::currentContentScaleFactor() {
  return sCurrent != nullptr ? sCurrent->contentScaleFactor() : 1.0;
}

bool Engine::multitouchEnabled() { return host::ui::Multitouch::isTouchPointMode(); }

void Engine::setMultitouchEnabled(bool value) {
  // Listeners are chosen by this mode when an engine is built, so a later change would leave that
  // engine listening to the wrong types.
  if (sCurrent)
    throw host::errors::IllegalOperationError(
        "'multitouchEnabled' must be set before Engine instance is created");
  host::ui::Multitouch::setInputMode(value ? host::ui::MultitouchInputMode::TOUCH_POINT
                                           : host::ui::MultitouchInputMode::NONE);
}

bool Engine::handleLostContext() { return sHandleLostContext; }

void Engine::setHandleLostContext(bool value) {
  if (sCurrent)
    throw host::errors::IllegalOperationError(
        "'handleLostContext' must be set before Engine instance is created");
  sHandleLostContext = value;
}

// Forgets the engines and their surface data without disposing them, and restores the default for
// lost contexts. Engines still alive keep their own listeners and contexts.
void Engine::resetForTests() {
  sCurrent = nullptr;
  sHandleLostContext = true;
  sAll.clear();
  contextDataStore().clear();
}

}  // namespace engine::core
