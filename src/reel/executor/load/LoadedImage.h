// A decoded image: the host loader that holds it, until `unload`.
#pragma once

#include "host/display/Bitmap.h"
#include "host/display/BitmapData.h"
#include "host/display/Loader.h"

namespace reel::executor::load {

class LoadedImage : public host::Object {
 public:
  explicit LoadedImage(host::Ref<host::display::Loader> loader);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // The loaded content when it is a bitmap, else null.
  host::Ref<host::display::Bitmap> bitmap() const;
  // The bitmap's pixels; the null-reference error when the content is no bitmap.
  host::Ref<host::display::BitmapData> bitmapData() const;
  // Releases the loaded content.
  void unload();

 private:
  host::Ref<host::display::Loader> mLoader;
};

}  // namespace reel::executor::load
