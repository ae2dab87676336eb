/*
 * Reads the fixed header fields of a CTF file in file order and keeps a reference to the whole
 * file.
 */
#include "engine/textures/CtfData.h"

#include "host/core/Error.h"
#include "host/core/RuntimeErrors.h"

namespace engine::textures {

namespace {
// A size is stored as a power of two; 2^31 no longer fits an int.
int powerOfTwo(uint32_t exponent) {
  // An exponent of 10 gives 1024; 30 is the largest allowed.
  if (exponent > 30) throw host::ArgumentError("Invalid CTF data");
  return 1 << exponent;
}
}  // namespace

bool CtfData::isCtfData(const host::utils::ByteArray& data) {
  return data.length() >= 3 && data.get(0) == 'C' && data.get(1) == 'T' && data.get(2) == 'F';
}

CtfData::CtfData(const host::Ref<host::utils::ByteArray>& data) {
  host::utils::ByteArray& bytes = *host::notNull(data);
  if (!isCtfData(bytes)) throw host::ArgumentError("Invalid CTF data");
  // 0xFF in byte 6 marks the layout whose format byte is at 12; otherwise byte 6 is itself the
  // format byte.
  bool newerLayout = bytes.get(6) == 0xFF;
  bytes.setPosition(newerLayout ? 12 : 6);

  uint32_t formatByte = bytes.readUnsignedByte();
  // The low seven bits are the format, the top bit the cube map mark: 0x82 is a "compressed" cube
  // map.
  switch (formatByte & 0x7F) {
    case 0:
    case 1:
      mFormat = "bgra";
      break;
    case 2:
    case 3:
      mFormat = "compressed";
      break;
    case 4:
    case 5:
      mFormat = "compressedAlpha";
      break;
    default:
      throw host::Error("Invalid CTF format");
  }
  mWidth = powerOfTwo(bytes.readUnsignedByte());
  mHeight = powerOfTwo(bytes.readUnsignedByte());
  mNumTextures = static_cast<int>(bytes.readUnsignedByte());
  mIsCubeMap = (formatByte & 0x80) != 0;
  mData = data;

  uint32_t flags = bytes.get(5);
  // Overrides the count read above: bit 0 means one texture, else the upper bits count them, so
  // 0x0A gives 5.
  if (flags != 0 && newerLayout)
    mNumTextures = (flags & 1) != 0 ? 1 : static_cast<int>((flags >> 1) & 0x7F);
}

}  // namespace engine::textures
