/*
 * Keeps the cursor name and a single listener in one state shared by the whole process, built on
 * first use. Setting a cursor checks the name, stores it, then tells the listener.
 */
#include "host/ui/Mouse.h"

#include "host/core/Error.h"

namespace host::ui {

namespace {

struct State {
  std::string cursor{MouseCursor::AUTO};
  std::function<void(std::string_view)> listener;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

std::string Mouse::cursor() { return state().cursor; }

void Mouse::setCursor(std::string_view name) {
  if (name != MouseCursor::AUTO && name != MouseCursor::ARROW && name != MouseCursor::BUTTON &&
      name != MouseCursor::HAND && name != MouseCursor::IBEAM) {
    throw ArgumentError("Invalid cursor: \"" + std::string(name) + "\".");
  }
  State& s = state();
  if (s.cursor == name) return;
  s.cursor = std::string(name);
  // Called after the store, so a listener that asks for cursor() gets the new name.
  if (s.listener) s.listener(s.cursor);
}

void Mouse::setCursorListener(std::function<void(std::string_view)> listener) {
  state().listener = std::move(listener);
}

void Mouse::resetForTests() { state() = State(); }

}  // namespace host::ui
