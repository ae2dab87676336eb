// Defers the work of controls to one point in the frame. Each engine instance has at most one
// queue; it sits in that engine's juggler and, once per frame, validates every queued object
// in ascending depth from the stage, parents before children. Objects invalidated during the
// pass are inserted in depth order and served in the same pass, unless they ask to wait for
// the next one.
//
// Ownership: the queue holds its objects by Ref until it validates them, and its engine
// weakly; the engine-to-queue map keeps no engine alive. An error raised by an object's
// validation ends the pass: the objects not yet validated and those waiting for the next pass
// stay queued for the next frame, and the error goes on to the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/IAnimatable.h"
#include "host/core/ClassInfo.h"
#include "widgets/core/IValidating.h"

namespace engine::core {
class Engine;
}

namespace widgets::core {

class ValidationQueue : public engine::animation::IAnimatable {
 public:
  explicit ValidationQueue(engine::core::Engine* engine);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The engine's queue, made on the first request; null for a null engine.
  static ValidationQueue* forEngine(engine::core::Engine* engine);

  virtual bool isValidating() const { return _isValidating; }
  // Leaves the juggler and forgets the engine; the lists and the map entry stay.
  virtual void dispose();
  virtual void addControl(IValidating* control, bool delayIfValidating);
  // One validation pass; `time` is not used.
  void advanceTime(double time) override;

  // internal:
  // Forgets every engine's queue.
  static void resetForTests();
  size_t queuedCount() const { return _queue.size(); }
  size_t delayedCount() const { return _delayedQueue.size(); }

 protected:
  virtual int32_t queueSortFunction(IValidating* first, IValidating* second) const;

 private:
  host::Weak<engine::core::Engine> _engine;
  bool _isValidating = false;
  std::vector<host::Ref<IValidating>> _delayedQueue;
  std::vector<host::Ref<IValidating>> _queue;
};

}  // namespace widgets::core
