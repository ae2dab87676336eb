// Reads and changes one kind of list for a ListCollection. Every operation first checks that
// the list is of the descriptor's kind (IllegalOperationError "Expected <kind>. Received
// <type> instead."). Indices are checked: reading outside the list gives null, writing or
// removing there raises RangeError, inserting past the end appends.
#pragma once

#include <cstdint>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace widgets::data {

class IListCollectionDataDescriptor : public virtual host::Object {
 public:
  virtual int32_t getLength(const host::Value& data) = 0;
  virtual host::Value getItemAt(const host::Value& data, int32_t index) = 0;
  virtual void setItemAt(const host::Value& data, const host::Value& item, int32_t index) = 0;
  virtual void addItemAt(const host::Value& data, const host::Value& item, int32_t index) = 0;
  virtual host::Value removeItemAt(const host::Value& data, int32_t index) = 0;
  virtual int32_t getItemIndex(const host::Value& data, const host::Value& item) = 0;
  virtual void removeAll(const host::Value& data) = 0;
};

}  // namespace widgets::data
