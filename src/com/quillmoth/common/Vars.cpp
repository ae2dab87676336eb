/*
 * Holds the lazily made Vars instance, which the static pointer owns, so resetForTests() destroys
 * it and invalidates every pointer that get() handed out earlier.
 */
#include "com/quillmoth/common/Vars.h"

#include <memory>

#include "host/system/Capabilities.h"

namespace com::quillmoth::common {

namespace {
std::unique_ptr<Vars>& instance() {
  static std::unique_ptr<Vars> sInstance;
  return sInstance;
}
}  // namespace

Vars* Vars::get() {
  if (!instance()) instance() = std::make_unique<Vars>();
  return instance().get();
}

bool Vars::isIOS() const {
  return host::system::Capabilities::manufacturer().find("iOS") != std::string::npos;
}

void Vars::resetForTests() { instance().reset(); }

}  // namespace com::quillmoth::common
