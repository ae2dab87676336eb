// Everything a juggler advances: one operation that moves the object forward
// by a number of seconds.
#pragma once

#include "host/core/Object.h"

namespace engine::animation {

class IAnimatable : public virtual host::Object {
 public:
  virtual void advanceTime(double time) = 0;
};

}  // namespace engine::animation
