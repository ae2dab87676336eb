/*
 * Passes reads and changes of a wrapped list to a descriptor matched to the list's kind, then
 * tells listeners. setData stores the list, has descriptorFor pick the descriptor and announces a
 * reset. The index methods call the descriptor first and dispatch afterwards, so an exception
 * there means no event. Shortcuts such as push, pop, shift and addAll end in addItemAt or
 * removeItemAt and so announce their changes the same way.
 */
#include "widgets/data/ListCollection.h"

#include <typeinfo>

#include "engine/events/Event.h"
#include "host/core/Array.h"
#include "host/core/Vector.h"
#include "host/core/XML.h"
#include "host/errors/IllegalOperationError.h"
#include "widgets/data/ListCollectionDataDescriptors.h"
#include "widgets/events/CollectionEventType.h"

namespace widgets::data {

using events::CollectionEventType;
using host::Ref;
using host::Value;

// Swaps a false value for an empty array before calling setData, whose own branch for false values
// would call removeAll while no descriptor is set and throw.
ListCollection::ListCollection(const Value& data) {
  setData(data.toBoolean() ? data : Value(host::make<host::Array>()));
}

const host::ClassInfo& ListCollection::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.data::ListCollection", &EventDispatcher::staticClassInfo(), host::ClassKind::Sealed,
      [](host::PropertyTable& t) {
        t.add("data", &ListCollection::data, &ListCollection::setData);
        t.add("dataDescriptor", &ListCollection::dataDescriptor,
              &ListCollection::setDataDescriptor);
        t.add("length", &ListCollection::length);
      },
      &host::makeInstance<ListCollection>);
  return info;
}
const host::ClassInfo& ListCollection::classInfo() const { return staticClassInfo(); }

namespace {
// The descriptor for the kind of list, or null for a list of no known kind.
Ref<IListCollectionDataDescriptor> descriptorFor(const Value& data) {
  // A dynamic_cast of a null pointer gives null, so a null object fails each test below and ends
  // at the null return.
  host::Object* object = data.objectPointer();
  if (dynamic_cast<host::Array*>(object)) return host::make<ArrayListCollectionDataDescriptor>();
  if (auto* vector = dynamic_cast<host::Vector*>(object)) {
    switch (vector->elementType()) {
      case host::Vector::ElementType::Number:
        return host::make<VectorNumberListCollectionDataDescriptor>();
      case host::Vector::ElementType::Int:
        return host::make<VectorIntListCollectionDataDescriptor>();
      case host::Vector::ElementType::Uint:
        return host::make<VectorUintListCollectionDataDescriptor>();
      case host::Vector::ElementType::Object:
        return host::make<VectorListCollectionDataDescriptor>();
    }
  }
  if (dynamic_cast<host::XMLList*>(object))
    return host::make<XMLListListCollectionDataDescriptor>();
  return nullptr;
}
}  // namespace

void ListCollection::setData(const Value& value) {
  // Setting the list object already held does nothing, not even dispatch.
  if (value.isObject() && value.objectPointer() == _data.objectPointer()) return;
  if (!value.toBoolean()) {
    // The wrapped list stays in place and is emptied, which its other holders see too.
    removeAll();
    return;
  }
  // Stored before the descriptor is chosen, because setDataDescriptor dispatches at once and its
  // listeners may already read the new list.
  _data = value;
  if (Ref<IListCollectionDataDescriptor> matching = descriptorFor(value)) {
    // Exact types are compared, so a descriptor of the right class is kept. Going from a dynamic
    // array to a vector of int replaces it, and listeners then get reset and change twice, once
    // from setDataDescriptor and once from the lines below.
    if (!_dataDescriptor || typeid(*_dataDescriptor) != typeid(*matching))
      setDataDescriptor(matching);
  }
  dispatchEventWith(CollectionEventType::RESET);
  dispatchEventWith(engine::events::Event::CHANGE);
}

void ListCollection::setDataDescriptor(const Ref<IListCollectionDataDescriptor>& value) {
  if (_dataDescriptor == value) return;
  _dataDescriptor = value;
  dispatchEventWith(CollectionEventType::RESET);
  dispatchEventWith(engine::events::Event::CHANGE);
}

IListCollectionDataDescriptor& ListCollection::descriptor() const {
  if (!_dataDescriptor) {
    throw host::errors::IllegalOperationError(
        "ListCollection has no data descriptor for its data of type " + _data.className() + ".");
  }
  return *_dataDescriptor;
}

int32_t ListCollection::length() const { return descriptor().getLength(_data); }

void ListCollection::updateItemAt(int32_t index) {
  dispatchEventWith(CollectionEventType::UPDATE_ITEM, false, Value(index));
}

Value ListCollection::getItemAt(int32_t index) const {
  return descriptor().getItemAt(_data, index);
}

int32_t ListCollection::getItemIndex(const Value& item) const {
  return descriptor().getItemIndex(_data, item);
}

void ListCollection::addItemAt(const Value& item, int32_t index) {
  descriptor().addItemAt(_data, item, index);
  dispatchEventWith(engine::events::Event::CHANGE);
  dispatchEventWith(CollectionEventType::ADD_ITEM, false, Value(index));
}

Value ListCollection::removeItemAt(int32_t index) {
  const Value item = descriptor().removeItemAt(_data, index);
  dispatchEventWith(engine::events::Event::CHANGE);
  dispatchEventWith(CollectionEventType::REMOVE_ITEM, false, Value(index));
  return item;
}

void ListCollection::removeItem(const Value& item) {
  // At most one item is removed. The test for -1 keeps an absent item from reaching removeItemAt,
  // where the index would be out of range.
  const int32_t index = getItemIndex(item);
  if (index >= 0) removeItemAt(index);
}

void ListCollection::removeAll() {
  // An already empty list dispatches nothing.
  if (length() == 0) return;
  descriptor().removeAll(_data);
  dispatchEventWith(engine::events::Event::CHANGE);
  dispatchEventWith(CollectionEventType::RESET);
}

void ListCollection::setItemAt(const Value& item, int32_t index) {
  descriptor().setItemAt(_data, item, index);
  dispatchEventWith(engine::events::Event::CHANGE);
  dispatchEventWith(CollectionEventType::REPLACE_ITEM, false, Value(index));
}

void ListCollection::addItem(const Value& item) { addItemAt(item, length()); }
void ListCollection::push(const Value& item) { addItemAt(item, length()); }

void ListCollection::addAll(ListCollection& collection) {
  // The count is read once, so adding a collection to itself ends: [1, 2] becomes [1, 2, 1, 2].
  const int32_t n = collection.length();
  for (int32_t i = 0; i < n; ++i) addItem(collection.getItemAt(i));
}

void ListCollection::addAllAt(ListCollection& collection, int32_t index) {
  const int32_t n = collection.length();
  // Adding i keeps the source order: a and b added at 1 to [x, y] give [x, a, b, y].
  for (int32_t i = 0; i < n; ++i) addItemAt(collection.getItemAt(i), index + i);
}

// An empty list gives index -1 here, which the descriptors' range check turns into a RangeError.
Value ListCollection::pop() { return removeItemAt(length() - 1); }
void ListCollection::unshift(const Value& item) { addItemAt(item, 0); }
Value ListCollection::shift() { return removeItemAt(0); }
bool ListCollection::contains(const Value& item) const { return getItemIndex(item) >= 0; }

void ListCollection::dispose(const host::Function& disposeItem) {
  const int32_t n = length();
  for (int32_t i = 0; i < n; ++i) disposeItem(getItemAt(i));
}

}  // namespace widgets::data
