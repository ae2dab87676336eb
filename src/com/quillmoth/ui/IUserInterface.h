// What every scene does for the scene manager: `init` starts it (it loads what it needs), the
// scene calls `callBack` once it can be shown, `ready` runs once it is shown, `destroy` takes it
// off the screen and releases what it holds. The manager sets `callBack` before `init`.
#pragma once

#include "host/core/Function.h"

namespace com::quillmoth::ui {

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;
  virtual void init() = 0;
  virtual void ready() = 0;
  virtual void destroy() = 0;

  host::Function callBack;
};

}  // namespace com::quillmoth::ui
