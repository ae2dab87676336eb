/*
 * Passes root frames on to registered animations, thinned out by the frame-rate gate. Adding,
 * removing, pruning and the frame walk all switch the root listener through listen, which keeps
 * _listening in step so that it is attached at most once. After dispose the root and the gate are
 * null and the object cannot be used again.
 */
#include "tovan/engine/sym/SymUpdateManager.h"

#include <algorithm>

#include "engine/events/Event.h"
#include "host/core/ClassInfo.h"
#include "host/core/RuntimeErrors.h"

namespace tovan::engine::sym {

// Nothing is attached yet; the first addSymAnimation does that. The listener is kept as a member
// so that adding and removing pass the same function.
SymUpdateManager::SymUpdateManager(int fps, const host::Ref<::engine::display::Sprite>& engineRoot)
    : _engineRoot(engineRoot),
      _fpsUtil(host::make<FPSUtil>(fps)),
      _listener(this, &SymUpdateManager::enterFrame) {}

SymUpdateManager::~SymUpdateManager() = default;

const host::ClassInfo& SymUpdateManager::staticClassInfo() {
  static const host::ClassInfo info("tovan.engine.sym::SymUpdateManager",
                                    &Object::staticClassInfo());
  return info;
}
const host::ClassInfo& SymUpdateManager::classInfo() const { return staticClassInfo(); }

bool SymUpdateManager::contains(const display::ISymAnimation* animation) const {
  // A dead entry reads null, so it never matches a live object that took its address.
  return animation != nullptr &&
         std::any_of(_animations.begin(), _animations.end(),
                     [animation](const auto& a) { return a.get() == animation; });
}

size_t SymUpdateManager::numAnimations() const {
  return size_t(std::count_if(_animations.begin(), _animations.end(),
                              [](const auto& a) { return a.get() != nullptr; }));
}

// Adding an animation twice has no effect, so it is updated once per tick. A null one is ignored,
// though the disposed check comes first.
void SymUpdateManager::addSymAnimation(const host::Ref<display::ISymAnimation>& animation) {
  if (_disposed) throw host::runtime_errors::nullReference();
  if (!animation || contains(animation.get())) return;
  // Clears dead entries so the list does not grow with dropped clips. If none is left this stops
  // listening, and listen(true) below starts it again.
  prune();
  _animations.emplace_back(animation);
  listen(true);
}

void SymUpdateManager::prune() {
  std::erase_if(_animations, [](const auto& a) { return a.get() == nullptr; });
  if (_animations.empty()) listen(false);
}

void SymUpdateManager::removeSymAnimation(display::ISymAnimation* animation) {
  if (_disposed) throw host::runtime_errors::nullReference();
  auto it = std::find_if(_animations.begin(), _animations.end(),
                         [animation](const auto& a) { return a.get() == animation; });
  if (it != _animations.end()) _animations.erase(it);
  if (_animations.empty()) listen(false);
}

int SymUpdateManager::fps() const {
  // The gate is null only after dispose, so this test stands in for the disposed flag.
  if (!_fpsUtil) throw host::runtime_errors::nullReference();
  return _fpsUtil->fps();
}

void SymUpdateManager::setFps(int value) {
  if (!_fpsUtil) throw host::runtime_errors::nullReference();
  _fpsUtil->setFps(value);
}

void SymUpdateManager::dispose() {
  if (_disposed) return;
  // Must come before the root is dropped, because listen does nothing without one.
  listen(false);
  _disposed = true;
  _engineRoot = nullptr;
  _fpsUtil = nullptr;
  _animations.clear();
}

void SymUpdateManager::listen(bool on) {
  // Without a root the flag stays false: animations are still recorded, but no frame reaches them.
  if (on == _listening || !_engineRoot) return;
  _listening = on;
  if (on) {
    _engineRoot->addEventListener(::engine::events::Event::ENTER_FRAME, _listener);
  } else {
    _engineRoot->removeEventListener(::engine::events::Event::ENTER_FRAME, _listener);
  }
}

void SymUpdateManager::enterFrame() {
  host::Ref<SymUpdateManager> self(this);  // a callback may dispose the package
  // When the gate gives no tick, the whole frame is passed over, including the clearing of dead
  // entries.
  if (!_fpsUtil || !_fpsUtil->update()) return;
  // The size is read again on each pass because update may change the list. A dispose inside it
  // empties the list and so ends the walk. After an erase the index stays, as the next entry has
  // moved into that place.
  for (size_t i = 0; i < _animations.size();) {
    host::Ref<display::ISymAnimation> animation = _animations[i].lock();
    if (!animation) {
      _animations.erase(_animations.begin() + std::ptrdiff_t(i));
      continue;
    }
    // An animation off the stage keeps its place and is updated again once it returns.
    if (animation->stage()) animation->update();
    ++i;
  }
  if (_animations.empty()) listen(false);
}

}  // namespace tovan::engine::sym
