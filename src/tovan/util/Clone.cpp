/*
 * Writes the value into a temporary byte buffer, rewinds it and reads a copy back.
 */
#include "tovan/util/Clone.h"

#include "host/utils/ByteArray.h"

namespace tovan::util {

host::Value Clone::clone(const host::Value& obj) {
  auto bytes = host::make<host::utils::ByteArray>();
  bytes->writeObject(obj);
  // Writing leaves the position behind the data, so the read has to start from 0 again.
  bytes->setPosition(0);
  return bytes->readObject();
}

}  // namespace tovan::util
