// How enemies and missiles announce an attack to the battle scene: the attacker's kind (an
// enemy record's type, or 11 for a missile that reached a fence), the damage, the column, the
// missile to launch and the attacker's y.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/events/Event.h"

namespace com::quillmoth::ui::event {

class AttackEvent : public engine::events::Event {
 public:
  static constexpr const char* ATTACK = "attack";
  static constexpr const char* ATTACK_FU = "attack";

  explicit AttackEvent(std::string_view type, bool bubbles = false,
                       const host::Value& data = host::Value::null());

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t attackType = 0;
  int32_t damage = 0;
  int32_t column = 0;
  std::string bulletIcon;
  double yPos = std::numeric_limits<double>::quiet_NaN();
};

}  // namespace com::quillmoth::ui::event
