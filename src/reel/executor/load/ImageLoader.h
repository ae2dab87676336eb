// Image loads as executor tasks: the future succeeds with a LoadedImage once
// the host has decoded the image, or fails with the host's "ioError" event.
#pragma once

#include "reel/executor/load/BaseLoader.h"

namespace reel::executor::load {

class ImageLoader : public BaseLoader {
 public:
  ImageLoader() = default;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

 protected:
  void handleSuccess(const host::Function& onSuccess,
                     const host::Ref<host::display::Loader>& loader) override;
};

}  // namespace reel::executor::load
