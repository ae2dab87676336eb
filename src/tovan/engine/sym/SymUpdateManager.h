// A package's frame driver: on each "enterFrame" of the root sprite it asks the package's
// frame-rate gate for a tick and then updates, in registration order, every registered
// animation that is on a stage. It listens only while animations are registered.
//
// Ownership: the list holds its animations weakly (a playing clip holds its package, which
// holds this driver, so a strong list would keep a dropped clip and its package alive
// together); an animation nobody else holds is off every stage and would never be updated,
// so it simply leaves the list. The walk holds each animation by Ref while updating it and
// goes by position over the live list, so an animation removed during the walk moves the
// later ones down (the next one is not updated in that tick) and one added during it is
// updated in the same tick.
#pragma once

#include <vector>

#include "engine/display/Sprite.h"
#include "host/core/Object.h"
#include "tovan/engine/sym/FPSUtil.h"
#include "tovan/engine/sym/display/ISymAnimation.h"

namespace tovan::engine::sym {

class SymUpdateManager : public host::Object {
 public:
  SymUpdateManager(int fps, const host::Ref<::engine::display::Sprite>& engineRoot);
  ~SymUpdateManager() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Both throw the null-reference error after dispose.
  virtual void addSymAnimation(const host::Ref<display::ISymAnimation>& animation);
  virtual void removeSymAnimation(display::ISymAnimation* animation);
  virtual int fps() const;
  virtual void setFps(int value);
  // Stops listening and drops the root, the gate and the list; a second call does nothing.
  virtual void dispose();

  bool disposed() const { return _disposed; }
  bool contains(const display::ISymAnimation* animation) const;
  // The registered animations that still live.
  size_t numAnimations() const;
  FPSUtil* fpsUtil() const { return _fpsUtil.get(); }

 private:
  void enterFrame();
  void listen(bool on);
  // Drops the entries of animations that are gone; stops listening when none is left.
  void prune();

  host::Ref<::engine::display::Sprite> _engineRoot;
  host::Ref<FPSUtil> _fpsUtil;
  std::vector<host::Weak<display::ISymAnimation>> _animations;
  host::Function _listener;
  bool _listening = false;
  bool _disposed = false;
};

}  // namespace tovan::engine::sym
