// A second driver for movies beside the juggler: it watches a display root,
// registers every top-level movie added under it (one whose parent is no
// movie; nested movies are advanced by their layers) and advances every
// registered movie when it is advanced itself. Movies already under the root
// when the player is made are not registered.
#pragma once

#include "engine/animation/IAnimatable.h"
#include "engine/display/DisplayObjectContainer.h"
#include "reel/display/MoviePlayerNode.h"

namespace engine::events {
class Event;
}

namespace reel::display {

class MoviePlayer : public engine::animation::IAnimatable {
 public:
  explicit MoviePlayer(const host::Ref<engine::display::DisplayObjectContainer>& root);
  ~MoviePlayer() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void advanceTime(double dt) override;
  // Stops watching the root and forgets every registration.
  void dispose();

 protected:
  void onAdded(engine::events::Event* e);
  void onRemoved(engine::events::Event* e);
  void addMovies(engine::display::DisplayObject* disp);
  // "Movie list is broken, somehow" when a registered node is neither linked
  // nor the head.
  void removeMovies(engine::display::DisplayObject* disp);

 private:
  host::Weak<engine::display::DisplayObjectContainer> mDisplayRoot;
  host::Ref<MoviePlayerNode> mHead;
};

}  // namespace reel::display
