// The header of a CTF file, the GPU context's compressed texture container: format, size,
// number of mip levels and whether it holds a cube map. The texture data itself is never
// decoded here; the whole file goes to the GPU context unparsed.
#pragma once

#include <string>

#include "host/core/Object.h"
#include "host/utils/ByteArray.h"

namespace engine::textures {

class CtfData : public host::Object {
 public:
  // Throws ArgumentError "Invalid CTF data" for bytes without the "CTF" signature (or a size
  // exponent too large for an int), Error "Invalid CTF format" for a format code above 5, and
  // the end-of-file error for a header cut short. Leaves the read position after the header.
  explicit CtfData(const host::Ref<host::utils::ByteArray>& data);

  // True when the data is at least 3 bytes long and starts with "CTF".
  static bool isCtfData(const host::utils::ByteArray& data);

  // "bgra", "compressed" or "compressedAlpha".
  const std::string& format() const { return mFormat; }
  int width() const { return mWidth; }
  int height() const { return mHeight; }
  int numTextures() const { return mNumTextures; }
  bool isCubeMap() const { return mIsCubeMap; }
  // The whole file, by reference.
  const host::Ref<host::utils::ByteArray>& data() const { return mData; }

 private:
  std::string mFormat;
  int mWidth = 0;
  int mHeight = 0;
  int mNumTextures = 0;
  bool mIsCubeMap = false;
  host::Ref<host::utils::ByteArray> mData;
};

}  // namespace engine::textures
