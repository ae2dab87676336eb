// The engine root: binds the engine to a GPU surface, owns the engine's stage, and is the
// engine-wide "current instance" that the rest of the engine reads (its context, profile,
// stage, per-surface data and content scale factor). Every time the surface creates a GPU
// context, the first one and each one after a loss, the engine takes it, configures its back
// buffer and dispatches "gpuContextCreate", on which textures and other GPU resources rebuild
// themselves.
//
// This holds what the display tree and the textures read; the profile fallback, the root
// object, the frame loop, input, statistics and the fatal-error screen arrive with the engine
// root's own work.
#pragma once

#include <string>
#include <string_view>

#include "engine/events/EventDispatcher.h"
#include "host/core/Object.h"
#include "host/core/PlainObject.h"
#include "host/geom/Rectangle.h"

namespace engine::display {
class Stage;
}
namespace host::display {
class GpuSurface;
}
namespace host::gpu {
class GpuContext;
class GpuProgram;
}  // namespace host::gpu

namespace engine::core {

class Engine : public events::EventDispatcher {
 public:
  static constexpr const char* VERSION = "1.6.1";
  static constexpr const char* PROGRAM_DATA_NAME = "Engine.programs";

  ~Engine() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The current instance, or null.
  static Engine* current();
  // The current instance's context, null without one.
  static host::gpu::GpuContext* currentContext();
  // The current instance's content scale factor, 1 without one.
  static double currentContentScaleFactor();
  static bool handleLostContext();
  // Only before an instance was made current; otherwise IllegalOperationError.
  static void setHandleLostContext(bool value);

  void makeCurrent();
  // Disposes the stage, releases the surface's handlers and the context, and stops being
  // current.
  void dispose();

  // The current context or null.
  host::gpu::GpuContext* context() const;
  // A context exists and is not lost.
  bool contextValid() const;
  // The data kept for the surface: it survives a lost context.
  host::PlainObject& contextData() const;
  const std::string& profile() const { return mProfile; }
  display::Stage* stage() const { return mStage.get(); }
  host::display::GpuSurface* gpuSurface() const { return mGpuSurface.get(); }
  // View port width × native content scale factor ÷ stage width.
  double contentScaleFactor() const;
  // The stored rectangle itself, in native pixels.
  host::geom::Rectangle& viewPort() { return mViewPort; }
  int backBufferWidth() const;
  int backBufferHeight() const;
  // Pixels per point of the back buffer: the native content scale factor, truncated.
  int backBufferPixelsPerPoint() const;

  // Shared programs by name, kept in the surface's data under "Engine.programs" until the next
  // context. Registering a name disposes the program held under it before; deleting disposes.
  host::Ref<host::gpu::GpuProgram> registerProgramFromSource(const std::string& name,
                                                             std::string_view vertexShader,
                                                             std::string_view fragmentShader);
  void deleteProgram(std::string_view name);
  // Null when absent.
  host::Ref<host::gpu::GpuProgram> getProgram(std::string_view name) const;
  bool hasProgram(std::string_view name) const;

  // internal:
  // An engine without a surface (it never has a context) on a view port, made current.
  explicit Engine(const host::geom::Rectangle& viewPort);
  // An engine on a GPU surface and a view port (native pixels), made current; its stage has
  // the view port's size. Unless the surface already holds a usable context, it asks the
  // surface for one of `profile`; the surface answers in the run loop's next frame.
  Engine(const host::Ref<host::display::GpuSurface>& gpuSurface,
         const host::geom::Rectangle& viewPort, std::string profile = "baselineConstrained");
  // Back to no instance and the default settings.
  static void resetForTests();

 private:
  void onContextCreated();
  void initializeGraphicsAPI();
  void configureBackBuffer();
  // The "Engine.programs" map of the context data (made when missing).
  host::PlainObject& programs() const;

  host::Ref<host::display::GpuSurface> mGpuSurface;
  host::Ref<host::PlainObject> mOwnContextData;  // without a surface
  host::Ref<display::Stage> mStage;
  host::Ref<host::gpu::GpuContext> mContext;
  std::string mProfile;
  host::geom::Rectangle mViewPort;
  double mNativeStageContentScaleFactor = 1.0;
};

}  // namespace engine::core
