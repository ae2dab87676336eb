/*
 * Creates and tracks looping clips, starts property tweens and finds numbered clips by name. A
 * clip from loopingClip does not animate until play puts it on the juggler, and the list that play
 * fills is the one to hand to stopAll later. nearestClip relies on numberAfter to recognise names
 * such as a prefix with a number behind it.
 */
#include "com/quillmoth/ui/chapter/ChapterClips.h"

#include <string>

#include "Assets.h"
#include "com/quillmoth/utils/Logger.h"
#include "com/tweenkit/BasicTween.h"
#include "com/tweenkit/easing/Linear.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/utils/AssetManager.h"
#include "host/core/PlainObject.h"
#include "tovan/engine/sym/display/SymMovieClip.h"

namespace com::quillmoth::ui::chapter::clips {

host::Ref<engine::display::MovieClip> loopingClip(std::string_view prefix, double fps, double x,
                                                  double y) {
  engine::utils::AssetManager* store = Assets::otherAssets();
  std::vector<host::Ref<engine::textures::Texture>> textures;
  if (store) textures = store->getTextures(prefix);
  if (textures.empty()) {
    utils::Logger::error({host::Value("no textures"), host::Value(std::string(prefix))});
    return nullptr;
  }
  auto clip = host::make<engine::display::MovieClip>(textures, fps);
  clip->setX(x);
  clip->setY(y);
  clip->setTouchable(false);
  return clip;
}

// The clip is remembered even when there is no current juggler. A null clip is ignored, so the
// result of loopingClip can be passed straight in.
void play(const host::Ref<engine::display::MovieClip>& clip,
          std::vector<host::Ref<engine::display::MovieClip>>& owned) {
  if (!clip) return;
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(clip);
  owned.push_back(clip);
}

void tweenTo(const host::Value& target, double seconds,
             std::initializer_list<std::pair<const char*, double>> to, bool linear,
             const host::Function& onComplete) {
  auto vars = host::make<host::PlainObject>();
  for (const auto& [name, value] : to) vars->set(name, value);
  if (linear) vars->set("ease", com::tweenkit::easing::Linear::easeNoneFunction());
  vars->set("onComplete", onComplete);
  com::tweenkit::BasicTween::to(target, seconds, vars);
}

// The clips stay in their display containers; only the juggler and the list let go of them.
void stopAll(std::vector<host::Ref<engine::display::MovieClip>>& owned) {
  auto* juggler = engine::core::Engine::currentJuggler();
  for (const auto& clip : owned) {
    if (juggler) juggler->remove(clip);
  }
  owned.clear();
}

// "_town12" with the prefix "_town" gives 12, while "_town" and "_town1a" give 0. "_town0" gives 0
// as well, so numbering has to start at 1.
int numberAfter(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return 0;
  int n = 0;
  for (char c : name.substr(prefix.size())) {
    // Checking n before it grows keeps it at 1000009 or less, so the multiplication cannot
    // overflow; longer numbers count as no match.
    if (c < '0' || c > '9' || n > 100000) return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The search begins at the parent, so `object` itself is never returned, and it ends before `top`.
// A null object gives null.
tovan::engine::sym::display::SymMovieClip* nearestClip(engine::display::DisplayObject* object,
                                                       std::string_view prefix,
                                                       const engine::display::DisplayObject* top) {
  for (engine::display::DisplayObject* p = object ? object->parent() : nullptr; p && p != top;
       p = p->parent()) {
    auto* clip = dynamic_cast<tovan::engine::sym::display::SymMovieClip*>(p);
    if (clip && numberAfter(clip->name(), prefix) > 0) return clip;
  }
  return nullptr;
}

}  // namespace com::quillmoth::ui::chapter::clips
