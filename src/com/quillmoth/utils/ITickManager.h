// The shared scheduler's interface: one-shot and repeating callbacks on the
// host's millisecond clock.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Function.h"
#include "host/core/Value.h"

namespace com::quillmoth::utils {

class ITickManager {
 public:
  virtual ~ITickManager() = default;
  virtual void init(int32_t frameRate) = 0;
  virtual void doTimeout(const host::Function& func, int32_t delay,
                         std::vector<host::Value> args = {}) = 0;
  virtual void doInterval(const host::Function& func, int32_t delay,
                          std::vector<host::Value> args = {}) = 0;
  virtual void clearDoTime(const host::Function& func) = 0;
};

}  // namespace com::quillmoth::utils
