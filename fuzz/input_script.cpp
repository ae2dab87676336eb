// Fuzz target: the app's input script. A script that reads lists its events by frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Expect.h"
#include "host/runtime/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using host::runtime::InputScript;
  InputScript script;
  try {
    script = InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const host::runtime::InputScriptError&) {
    return 0;
  }
  const auto& events = script.events();
  for (size_t i = 1; i < events.size(); ++i) {
    expect(events[i - 1].frame <= events[i].frame, "events are in frame order");
  }
  for (const auto& event : events) {
    expect(script.eventsAt(event.frame).size() > 0, "every event's frame has its events");
  }
  return 0;
}
