// Messages on the alert layer: floating texts that rise 100 points in one second and vanish, and
// the modal yes/no alert "spr_alert_popup" of the shared package "compoents". Static members
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Quad.h"
#include "host/core/Function.h"

namespace engine::text {
class TextField;
}

namespace com::quillmoth::manager {

class AlertMgr {
 public:
  AlertMgr() = delete;

  static void init(const host::Ref<engine::display::DisplayObjectContainer>& root,
                   double stageWidth, double stageHeight);
  // Floats `txt` in the embedded font, over the message background when `withBg`.
  static void showText(const std::string& txt, uint32_t color = 0xFF0000, bool withBg = true);
  // Floats any display object the same way.
  static void showDisText(const host::Ref<engine::display::DisplayObject>& dis);
  // The yes/no alert: `callback` receives "yes" or "no". Throws an Error naming the symbol when
  // "compoents" has no "spr_alert_popup".
  static void show(const std::string& msg, const host::Function& callback = host::Function(),
                   uint32_t txtColor = 0xFFFFFF, bool withYesNo = false);
  // The touch handler of the yes/no alert `id`.
  static host::Function onBtn(int id);

  struct Alert {
    host::Ref<engine::display::DisplayObject> popup;
    host::Function callback;
    host::Ref<engine::display::Quad> quad;
  };
  static std::map<int, Alert> alerts;
  static int alertId;
  static host::Ref<engine::display::DisplayObjectContainer> root;
  static double stageWidth;
  static double stageHeight;

  static void resetForTests();
};

}  // namespace com::quillmoth::manager
