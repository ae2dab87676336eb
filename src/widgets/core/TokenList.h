// An ordered list of names that reports every change with "change": a control's style names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/EventDispatcher.h"

namespace widgets::core {

class TokenList : public engine::events::EventDispatcher {
 public:
  TokenList() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The names joined by single spaces; "" for an empty list.
  virtual std::string value() const;
  // Replaces every name by the parts of `value` split at each single space (empty parts and
  // repeats kept); nothing when the text equals the current value.
  virtual void setValue(const std::string& value);
  virtual int32_t length() const { return static_cast<int32_t>(names.size()); }
  // The name at `index`, or null outside the list.
  virtual const std::string* item(int32_t index) const;
  // Appends a name that is not in the list yet.
  virtual void add(const std::string& name);
  virtual void remove(const std::string& name);
  // Appends an absent name, removes a present one.
  virtual void toggle(const std::string& name);
  virtual bool contains(std::string_view name) const;

 protected:
  // A negative index does nothing.
  virtual void removeAt(int32_t index);

 private:
  int32_t indexOf(std::string_view name) const;
  std::vector<std::string> names;
};

}  // namespace widgets::core
