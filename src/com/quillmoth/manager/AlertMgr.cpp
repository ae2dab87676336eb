/*
 * Shows short floating messages and yes/no alerts on a layer that init must supply first; without
 * it, nothing is attached to the display. Floating objects share one tween helper, which also
 * removes them at the end. Each alert gets its own id, and its entry in a shared map ties popup,
 * dimming quad and callback together until a button is pressed. The touch handler knows only the
 * id and finds the rest in that map.
 */
#include "com/quillmoth/manager/AlertMgr.h"

#include "Assets.h"
#include "engine/animation/Juggler.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "engine/filters/BlurFilter.h"
#include "engine/text/TextField.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"

namespace com::quillmoth::manager {

using engine::display::DisplayObject;

std::map<int, AlertMgr::Alert> AlertMgr::alerts;
int AlertMgr::alertId = 0;
host::Ref<engine::display::DisplayObjectContainer> AlertMgr::root;
double AlertMgr::stageWidth = 0;
double AlertMgr::stageHeight = 0;

namespace {

// Rises from y 468 to 368 in one second, then leaves and is disposed; `then` runs first.
void floatUp(const host::Ref<DisplayObject>& object, const host::Function& then) {
  object->setY(468);
  // Centres on a width of 640, so the object needs its final size by now: a width of 200 gives x
  // 220.
  object->setX((640 - object->width()) / 2);
  auto tween = host::make<engine::animation::Tween>(object, 1.0, host::Value("linear"));
  tween->moveTo(object->x(), 368);
  // The callback holds the object weakly, so it does not keep it alive and skips the removal if it
  // is already gone.
  host::Weak<DisplayObject> weak(object);
  tween->setOnComplete(host::Function([weak, then]() {
    // Runs before the removal because that disposes the object, and `then` may still need it.
    if (then) then.call({});
    if (host::Ref<DisplayObject> o = weak.lock()) o->removeFromParent(true);
  }));
  if (auto* juggler = engine::core::Engine::currentJuggler()) juggler->add(tween);
}

}  // namespace

void AlertMgr::init(const host::Ref<engine::display::DisplayObjectContainer>& layer, double width,
                    double height) {
  root = layer;
  stageWidth = width;
  stageHeight = height;
}

void AlertMgr::showText(const std::string& txt, uint32_t color, bool withBg) {
  auto text =
      host::make<engine::text::TextField>(640, 100, txt, Assets::FONT_NAME, 30, color, true);
  text->setAutoSize("horizontal");
  text->setTouchable(false);
  text->setFontSize(40);
  text->setFilter(engine::filters::BlurFilter::createGlow(0x000000, 5, 1, 3));

  host::Ref<DisplayObject> floating = text;
  if (withBg) {
    host::Ref<DisplayObject> image = Assets::compoentsImage("img_Kuangti_QingTaiTiShi");
    if (image) {
      auto sprite = host::make<engine::display::Sprite>();
      if (image->width() < text->width()) {
        // Makes the background 20 points wider than the text: for widths 300 and 200 the factor is
        // 320 / 200 = 1.6. The height gets the same factor to keep the proportions.
        const double factor = (text->width() + 20) / image->width();
        image->setScaleX(image->scaleX() * factor);
        image->setScaleY(image->scaleY() * factor);
      }
      sprite->addChild(image);
      // Measured after the scaling, so the text is centred on the final size; in that example x is
      // (320 - 300) / 2 = 10.
      text->setX((image->width() - text->width()) / 2);
      text->setY((image->height() - text->height()) / 2);
      sprite->addChild(text);
      floating = sprite;
    } else {
      host::trace("AlertMgr: no \"img_Kuangti_QingTaiTiShi\" in \"compoents\"; the bare text");
    }
  }
  if (root) root->addChild(floating);
  host::Weak<engine::text::TextField> weakText(text);
  // Takes the glow filter off the text before the text is disposed.
  floatUp(floating, host::Function([weakText]() {
            if (auto t = weakText.lock()) t->setFilter(nullptr);
          }));
}

void AlertMgr::showDisText(const host::Ref<DisplayObject>& dis) {
  if (!dis) return;
  if (root) root->addChild(dis);
  floatUp(dis, host::Function());
}

void AlertMgr::show(const std::string& msg, const host::Function& callback, uint32_t txtColor,
                    bool) {
  host::Ref<DisplayObject> symbol = Assets::compoentsSprite("spr_alert_popup");
  host::Ref<engine::display::DisplayObjectContainer> popup(
      dynamic_cast<engine::display::DisplayObjectContainer*>(symbol.get()));
  // Thrown before the quad or a map entry is added, so a failed call leaves nothing on the layer.
  if (!popup) throw host::Error("AlertMgr: \"compoents\" has no symbol \"spr_alert_popup\"");
  auto quad = host::make<engine::display::Quad>(640, 1136, 0x000000);
  quad->setAlpha(0.3);
  // Added before the popup so that it lies beneath it.
  if (root) root->addChild(quad);
  host::Ref<DisplayObject> txtChild = popup->getChildByName("_txt");
  if (auto* txt = dynamic_cast<engine::text::TextField*>(txtChild.get())) {
    txt->setText(msg);
    txt->setColor(txtColor);
  }
  // The handler and the map entry must use the same id, so it is fixed here and the counter moves
  // on only at the end.
  const int id = alertId;
  popup->addEventListener(engine::events::TouchEvent::TOUCH, onBtn(id));
  alerts[id] = Alert{popup, callback, quad};
  if (root) root->addChild(popup);
  popup->setX((640 - popup->width()) / 2);
  popup->setY((1136 - popup->height()) / 2 - 20);
  ++alertId;
}

host::Function AlertMgr::onBtn(int id) {
  return host::Function([id](engine::events::TouchEvent* event) {
    auto it = alerts.find(id);
    if (it == alerts.end()) return;
    // A copy, because erasing the map entry below would destroy the callback and references still
    // in use.
    const Alert alert = it->second;
    host::Ref<engine::events::Touch> touch =
        event->getTouch(alert.popup.get(), engine::events::TouchPhase::ENDED);
    if (!touch) return;
    // Only an ended touch on an image with one of the two button names closes the alert; touches
    // elsewhere on the popup leave it open.
    auto* image = dynamic_cast<engine::display::Image*>(touch->target());
    if (!image) return;
    const std::string name = image->name();
    if (name != "_cancelBtn" && name != "_confirmBtn") return;
    alert.popup->removeEventListeners(engine::events::TouchEvent::TOUCH);
    alert.popup->removeFromParent(true);
    alert.quad->removeFromParent(true);
    alerts.erase(id);
    // Called last, when the alert is off the screen and out of the map, so the callback can open
    // another alert.
    if (alert.callback) alert.callback.call({host::Value(name == "_cancelBtn" ? "no" : "yes")});
  });
}

void AlertMgr::resetForTests() {
  // Handlers still attached to old popups find no entry for their id and return, until a new alert
  // takes that number again.
  alerts.clear();
  alertId = 0;
  root = nullptr;
  stageWidth = stageHeight = 0;
}

}  // namespace com::quillmoth::manager
