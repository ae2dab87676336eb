// The engine root: binds the engine to a GPU surface, owns the engine's stage, and is the
// engine-wide "current instance" that the rest of the engine reads (its context, stage and
// content scale factor).
//
// This holds what the display tree and the textures read; the context request over profiles,
// the frame loop, input, the view port and the program registry arrive with the engine
// root's own work.
#pragma once

#include <string>

#include "engine/events/EventDispatcher.h"
#include "host/core/Object.h"
#include "host/geom/Rectangle.h"

namespace engine::display {
class Stage;
}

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
  // The current instance's content scale factor, 1 without one.
  static double currentContentScaleFactor();
  static bool handleLostContext();
  // Only before an instance was made current; otherwise IllegalOperationError.
  static void setHandleLostContext(bool value);

  void makeCurrent();
  // Disposes the stage and stops being current.
  void dispose();

  display::Stage* stage() const { return mStage.get(); }
  // View port width × native content scale factor ÷ stage width.
  double contentScaleFactor() const;
  host::geom::Rectangle& viewPort() { return mViewPort; }

  // internal:
  // An engine on a view port (in native pixels), made current; its stage has the view port's
  // size.
  explicit Engine(const host::geom::Rectangle& viewPort);
  // Back to no instance and the default settings.
  static void resetForTests();

 private:
  host::Ref<display::Stage> mStage;
  host::geom::Rectangle mViewPort;
  double mNativeStageContentScaleFactor = 1.0;
};

}  // namespace engine::core
