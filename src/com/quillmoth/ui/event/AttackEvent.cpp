/*
 * Hands type, bubbling and data to the base event; the attack details keep their defaults (zeros,
 * an empty icon, NaN for yPos) until the sender fills them in.
 */
#include "com/quillmoth/ui/event/AttackEvent.h"

#include "host/core/ClassInfo.h"

namespace com::quillmoth::ui::event {

AttackEvent::AttackEvent(std::string_view type, bool bubbles, const host::Value& data)
    : engine::events::Event(type, bubbles, data) {}

const host::ClassInfo& AttackEvent::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.event::AttackEvent",
                                    &engine::events::Event::staticClassInfo());
  return info;
}

const host::ClassInfo& AttackEvent::classInfo() const { return staticClassInfo(); }

}  // namespace com::quillmoth::ui::event
