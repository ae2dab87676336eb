/*
 * Draws a full-page coloured quad with a centred title, reports ready through callBack after a
 * short delay, and passes a finished tap to the scene manager as a change to the stored next
 * scene. The delayed call holds the scene weakly and reads callBack only when it fires, so a scene
 * destroyed in the meantime reports nothing.
 */
#include "com/quillmoth/ui/PlaceholderScene.h"

#include "Assets.h"
#include "com/quillmoth/manager/SceneMgr.h"
#include "engine/display/Quad.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/text/TextField.h"
#include "host/utils/TimerFunctions.h"
#include "engine/animation/Juggler.h"
#include "engine/core/Engine.h"

namespace com::quillmoth::ui {

PlaceholderScene::PlaceholderScene(std::string title, uint32_t color, std::string nextScene)
    : mNextScene(std::move(nextScene)) {
  addChild(host::make<engine::display::Quad>(640, 1136, color));
  auto label = host::make<engine::text::TextField>(640, 120, title, Assets::FONT_NAME, 48,
                                                   0xFFFFFF, true);
  // Centres the 120-high label on the 1136-high page: (1136 - 120) / 2 = 508.
  label->setY(508);
  // Touches on the title pass through to the quad beneath it.
  label->setTouchable(false);
  addChild(label);
  addEventListener(engine::events::TouchEvent::TOUCH,
                   host::Function(this, &PlaceholderScene::onTouch));
}

void PlaceholderScene::init() {
  // Ready a moment later, as a scene that loads its art would be: the touch that asked for this
  // scene has been handled by then.
  host::Weak<PlaceholderScene> self(this);
  host::Function ready([self]() {
    host::Ref<PlaceholderScene> scene = self.lock();
    if (scene && scene->callBack) scene->callBack.call({});
  });
  // Both branches wait the same time: the juggler counts in seconds, setTimeout in milliseconds.
  // The timer serves when no engine is current.
  if (auto* juggler = engine::core::Engine::currentJuggler()) {
    juggler->delayCall(ready, 0.1);
  } else {
    host::utils::setTimeout(ready, 100);
  }
}

void PlaceholderScene::destroy() {
  // Emptied first, so a delayed call still pending finds no callBack even if something else keeps
  // the scene alive.
  callBack = host::Function();
  removeFromParent(true);
}

void PlaceholderScene::onTouch(engine::events::TouchEvent* event) {
  // Only a lifted finger counts; the touch events for its press and moves return here.
  if (!event->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  manager::SceneMgr::get()->changeScene(mNextScene, true);
}

}  // namespace com::quillmoth::ui
