/*
 * Keeps the list of open popups in step with the display tree by listening to the popups' own
 * stage events. show() adds the dim and the dialog to root; the added event then enters the dialog
 * in the list and arms the removed listener, which later takes it out and moves or removes the
 * dim. init() has to supply root first, because show() does nothing without it. All state is
 * static and shared by every caller.
 */
#include "com/quillmoth/manager/PopupMgr.h"

#include <algorithm>

#include "engine/animation/Juggler.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/events/Event.h"
#include "host/core/Error.h"

namespace com::quillmoth::manager {

using engine::display::DisplayObject;
using engine::events::Event;

host::Ref<engine::display::Quad> PopupMgr::background;
std::vector<host::Ref<DisplayObject>> PopupMgr::dialogs;
host::Ref<engine::display::DisplayObjectContainer> PopupMgr::root;
host::Ref<DisplayObject> PopupMgr::topShowPanel;

namespace {

// One listener each, so that removing it finds it again.
const host::Function& addedHandler() {
  static const host::Function handler(
      [](Event* event, const host::Value&) { PopupMgr::dialogAddToStage(event); });
  return handler;
}
const host::Function& removedHandler() {
  static const host::Function handler(
      [](Event* event, const host::Value&) { PopupMgr::dialogRemoveFromStage(event); });
  return handler;
}

// Null when the event's target is not a display object; both handlers then return without touching
// the list.
DisplayObject* dialogOf(Event* event) { return dynamic_cast<DisplayObject*>(event->target()); }

}  // namespace

void PopupMgr::init(const host::Ref<engine::display::DisplayObjectContainer>& layer) {
  root = layer;
}

// Makes the dim once and reuses it for every popup; show() replaces the alpha set here with its
// own bgAlpha.
void PopupMgr::initBackGround() {
  if (background) return;
  background = host::make<engine::display::Quad>(640, 1136, 0x000000);
  background->setAlpha(0.5);
}

void PopupMgr::show(const host::Ref<DisplayObject>& dialog, int offsetY, double bgAlpha, bool toTop,
                    const host::Function& callback) {
  if (!dialog || !root) return;
  if (std::find(dialogs.begin(), dialogs.end(), dialog) != dialogs.end()) return;
  // Registered before the dialog joins root, since the added event is what enters it in the list.
  dialog->addEventListener(Event::ADDED_TO_STAGE, addedHandler());
  // With the pivot at half the measured size, x and y place the dialog's centre and the scaling
  // grows from the middle. An offsetY of -100 puts the centre at y = 468.
  dialog->setPivotX(dialog->width() / 2);
  dialog->setPivotY(dialog->height() / 2);
  dialog->setX(320);
  dialog->setY(offsetY + 568);
  initBackGround();
  root->addChild(background);
  background->setAlpha(bgAlpha);
  dialog->setScaleX(0.5);
  dialog->setScaleY(0.5);
  root->addChild(dialog);
  if (toTop) {
    topShowPanel = dialog;
    // The name is the mark by which dialogRemoveFromStage() knows that topShowPanel must be
    // released.
    dialog->setName("toTop");
  }
  dialog->setTouchable(false);
  auto tween = host::make<engine::animation::Tween>(dialog, 0.25, host::Value("easeOutBack"));
  tween->scaleTo(1);
  // The completion handler holds the dialog weakly. If the dialog is gone by then, only the touch
  // switch is skipped; the caller's callback still runs.
  host::Weak<DisplayObject> weakDialog(dialog);
  tween->setOnComplete(host::Function([weakDialog, callback]() {
    if (host::Ref<DisplayObject> d = weakDialog.lock()) d->setTouchable(true);
    if (callback) callback.call({});
  }));
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(tween);
}

// Swaps the added listener for the removed one, so one stay on the stage gives one list entry. A
// panel kept on top is then moved to the end again: with A and T open and T on top, adding B gives
// A, B, T, and the dim and T are re-added to root above B.
void PopupMgr::dialogAddToStage(Event* event) {
  host::Ref<DisplayObject> dialog(dialogOf(event));
  if (!dialog) return;
  dialog->removeEventListener(Event::ADDED_TO_STAGE, addedHandler());
  dialog->addEventListener(Event::REMOVED_FROM_STAGE, removedHandler());
  dialogs.push_back(dialog);
  if (topShowPanel) {
    auto it = std::find(dialogs.begin(), dialogs.end(), topShowPanel);
    if (it != dialogs.end()) dialogs.erase(it);
    dialogs.push_back(topShowPanel);
    if (root) {
      root->addChild(background);
      root->addChild(topShowPanel);
    }
  }
}

void PopupMgr::dialogRemoveFromStage(Event* event) {
  host::Ref<DisplayObject> dialog(dialogOf(event));
  if (!dialog) return;
  try {
    dialog->removeEventListener(Event::REMOVED_FROM_STAGE, removedHandler());
    // The entry of the popup that left, whichever it is: closing out of order must not drop
    // another popup's entry.
    auto it = std::find(dialogs.begin(), dialogs.end(), dialog);
    if (it != dialogs.end()) dialogs.erase(it);
    if (!dialogs.empty()) {
      // The dim goes directly under the newest remaining popup.
      const host::Ref<DisplayObject>& newest = dialogs.back();
      // The newest popup may sit in another container, where its index would mean nothing for
      // root. The dim is taken out before the index is read, because its removal can shift the
      // popups. With A and B open the order is A, dim, B; when B closes, A is found at 0 and the
      // dim goes in at 0, directly below A.
      if (root && background && newest->parent() == root.get()) {
        root->removeChild(background);
        root->addChildAt(background, root->getChildIndex(newest));
      }
    } else {
      if (background) background->removeFromParent();
      topShowPanel = nullptr;
    }
  } catch (const host::Error&) {
    // The layer could not be rearranged; the list entry is gone all the same.
  }
  // Runs after a caught error as well, so a closed top panel is not lifted over later popups.
  if (dialog->name() == "toTop") topShowPanel = nullptr;
}

void PopupMgr::resetForTests() {
  background = nullptr;
  dialogs.clear();
  root = nullptr;
  topShowPanel = nullptr;
}

}  // namespace com::quillmoth::manager
