/*
 * Keeps names in a vector and offers them both one by one and as a single string joined by spaces.
 * Each method that alters the vector dispatches "change" afterwards, so listeners read the new
 * names, and a call that alters nothing stays silent.
 */
#include "widgets/core/TokenList.h"

#include <algorithm>

#include "engine/events/Event.h"

namespace widgets::core {

const host::ClassInfo& TokenList::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.core::TokenList", &EventDispatcher::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("value", &TokenList::value, &TokenList::setValue);
        t.add("length", &TokenList::length);
      },
      &host::makeInstance<TokenList>);
  return info;
}
const host::ClassInfo& TokenList::classInfo() const { return staticClassInfo(); }

std::string TokenList::value() const {
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += names[i];
  }
  return joined;
}

void TokenList::setValue(const std::string& value) {
  // Compares joined text, so "" on an empty list does nothing, while "" on a list holding "a"
  // leaves one empty name and a length of 1.
  if (this->value() == value) return;
  names.clear();
  size_t start = 0;
  while (true) {
    const size_t space = value.find(' ', start);
    if (space == std::string::npos) {
      names.push_back(value.substr(start));
      break;
    }
    // "a  b" with two spaces gives "a", then an empty name, then "b", so value() returns the same
    // text again.
    names.push_back(value.substr(start, space - start));
    start = space + 1;
  }
  dispatchEventWith(engine::events::Event::CHANGE);
}

const std::string* TokenList::item(int32_t index) const {
  if (index < 0 || index >= length()) return nullptr;
  // Points into the vector, so it is good only until the list next changes.
  return &names[static_cast<size_t>(index)];
}

void TokenList::add(const std::string& name) {
  // Repeats are refused here but can enter through setValue; remove then takes the first one.
  if (contains(name)) return;
  names.push_back(name);
  dispatchEventWith(engine::events::Event::CHANGE);
}

// An absent name gives -1, which removeAt ignores without an event.
void TokenList::remove(const std::string& name) { removeAt(indexOf(name)); }

void TokenList::toggle(const std::string& name) {
  const int32_t index = indexOf(name);
  if (index < 0) {
    names.push_back(name);
    dispatchEventWith(engine::events::Event::CHANGE);
  } else {
    removeAt(index);
  }
}

bool TokenList::contains(std::string_view name) const { return indexOf(name) >= 0; }

void TokenList::removeAt(int32_t index) {
  if (index < 0 || index >= length()) return;
  names.erase(names.begin() + index);
  dispatchEventWith(engine::events::Event::CHANGE);
}

int32_t TokenList::indexOf(std::string_view name) const {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

}  // namespace widgets::core
