// Wraps the caller's list (shared, not copied) and announces every change to it: "change"
// followed by "addItem", "removeItem" or "replaceItem" with the index as data, "reset" when
// the list or its descriptor is replaced, "updateItem" on request. Reads and changes go through
// a data descriptor picked from the kind of list: dynamic array, vector of Number, of int, of
// uint, of objects, or XML list.
//
// A list of no known kind leaves the collection without a descriptor; its operations then
// raise IllegalOperationError. Indices are checked by the descriptors: a failed change
// dispatches nothing.
#pragma once

#include <cstdint>

#include "engine/events/EventDispatcher.h"
#include "host/core/Function.h"
#include "widgets/data/IListCollectionDataDescriptor.h"

namespace widgets::data {

class ListCollection : public engine::events::EventDispatcher {
 public:
  // A null (or otherwise false) list is replaced by a new empty dynamic array.
  explicit ListCollection(const host::Value& data = nullptr);

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  virtual const host::Value& data() const { return _data; }
  // A null list empties the wrapped one instead.
  virtual void setData(const host::Value& value);
  virtual IListCollectionDataDescriptor* dataDescriptor() const { return _dataDescriptor.get(); }
  virtual void setDataDescriptor(const host::Ref<IListCollectionDataDescriptor>& value);
  virtual int32_t length() const;
  virtual void updateItemAt(int32_t index);
  // Null outside the list.
  virtual host::Value getItemAt(int32_t index) const;
  virtual int32_t getItemIndex(const host::Value& item) const;
  virtual void addItemAt(const host::Value& item, int32_t index);
  virtual host::Value removeItemAt(int32_t index);
  virtual void removeItem(const host::Value& item);
  virtual void removeAll();
  virtual void setItemAt(const host::Value& item, int32_t index);
  virtual void addItem(const host::Value& item);
  virtual void addAll(ListCollection& collection);
  virtual void addAllAt(ListCollection& collection, int32_t index);
  virtual void push(const host::Value& item);
  virtual host::Value pop();
  virtual void unshift(const host::Value& item);
  virtual host::Value shift();
  virtual bool contains(const host::Value& item) const;
  // Calls disposeItem with every item; the items stay and nothing is dispatched.
  virtual void dispose(const host::Function& disposeItem);

 private:
  IListCollectionDataDescriptor& descriptor() const;

  host::Value _data;
  host::Ref<IListCollectionDataDescriptor> _dataDescriptor;
};

}  // namespace widgets::data
