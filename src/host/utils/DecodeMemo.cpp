/*
 * Holds the process-wide switch for decode memos. Each setDecodeMemo call raises the generation,
 * even when the setting stays the same, so memos that compare it discard their entries.
 */
#include "host/utils/DecodeMemo.h"

namespace host::utils {

namespace {

struct DecodeMemoSwitch {
  bool on = false;
  std::uint64_t generation = 0;
};

DecodeMemoSwitch& decodeMemoSwitch() {
  static DecodeMemoSwitch state;
  return state;
}

}  // namespace

bool decodeMemoOn() { return decodeMemoSwitch().on; }

void setDecodeMemo(bool on) {
  DecodeMemoSwitch& state = decodeMemoSwitch();
  state.on = on;
  ++state.generation;
}

namespace detail {
std::uint64_t decodeMemoGeneration() { return decodeMemoSwitch().generation; }
}  // namespace detail

}  // namespace host::utils
