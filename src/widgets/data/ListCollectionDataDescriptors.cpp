/*
 * Carries out the list operations for dynamic arrays, typed vectors and XML lists. Each operation
 * starts with its class's checkForCorrectDataType, which turns the value into a reference to the
 * caller's own list or throws, so changes are made in place. Writes and removals then pass
 * requireInside before touching the list, reads use inside to fall back to null, and insertions
 * clamp their index with insertionPoint. The descriptors hold no list themselves; the vector ones
 * only remember their element kind.
 */
#include "widgets/data/ListCollectionDataDescriptors.h"

#include "host/core/RuntimeErrors.h"
#include "host/errors/IllegalOperationError.h"

namespace widgets::data {

using host::Value;

namespace {

// Being noreturn, it lets the type checks dereference their pointer after the failing branch
// without a further return.
[[noreturn]] void wrongKind(const char* expected, const Value& data) {
  // The std::string must come first, since two plain character pointers cannot be joined with +.
  throw host::errors::IllegalOperationError(std::string("Expected ") + expected + ". Received " +
                                            data.className() + " instead.");
}

bool inside(int32_t index, uint32_t length) {
  // The sign is tested before the cast, which would turn -1 into 4294967295. With length 3 the
  // indices 0 to 2 pass; with length 0 none does.
  return index >= 0 && static_cast<uint32_t>(index) < length;
}

// Callers run this before any change, so a bad index leaves the list as it was.
void requireInside(int32_t index, uint32_t length) {
  if (!inside(index, length)) throw host::runtime_errors::indexOutOfRange(index, length);
}

// Where an insertion lands: past the end appends.
double insertionPoint(int32_t index, uint32_t length) {
  // A negative index lands at the front. With length 3, index -2 gives 0, 1 gives 1 and 10 gives
  // 3. Comparing as double holds both the signed index and the unsigned length exactly.
  return index < 0 ? 0 : std::min<double>(index, length);
}

}  // namespace

// ---- dynamic arrays

const host::ClassInfo& ArrayListCollectionDataDescriptor::staticClassInfo() {
  // Built once, on the first call, so a class info that names another as its parent gets a
  // finished one whatever the order of calls.
  static const host::ClassInfo info(
      "widgets.data::ArrayListCollectionDataDescriptor", &host::Object::staticClassInfo(),
      host::ClassKind::Sealed, nullptr, &host::makeInstance<ArrayListCollectionDataDescriptor>);
  return info;
}
const host::ClassInfo& ArrayListCollectionDataDescriptor::classInfo() const {
  return staticClassInfo();
}

// The reference points at the list held by data, so it must not be kept beyond the life of that
// list.
host::Array& ArrayListCollectionDataDescriptor::checkForCorrectDataType(const Value& data) {
  auto* array = dynamic_cast<host::Array*>(data.objectPointer());
  if (!array) wrongKind("Array", data);
  return *array;
}

int32_t ArrayListCollectionDataDescriptor::getLength(const Value& data) {
  return static_cast<int32_t>(checkForCorrectDataType(data).length());
}

Value ArrayListCollectionDataDescriptor::getItemAt(const Value& data, int32_t index) {
  host::Array& array = checkForCorrectDataType(data);
  return inside(index, array.length()) ? array.at(static_cast<uint32_t>(index)) : Value(nullptr);
}

void ArrayListCollectionDataDescriptor::setItemAt(const Value& data, const Value& item,
                                                  int32_t index) {
  host::Array& array = checkForCorrectDataType(data);
  requireInside(index, array.length());
  array.setAt(static_cast<uint32_t>(index), item);
}

void ArrayListCollectionDataDescriptor::addItemAt(const Value& data, const Value& item,
                                                  int32_t index) {
  host::Array& array = checkForCorrectDataType(data);
  const Value items[] = {item};
  // The delete count of 0 makes this a pure insertion.
  array.splice(insertionPoint(index, array.length()), 0, items);
}

Value ArrayListCollectionDataDescriptor::removeItemAt(const Value& data, int32_t index) {
  host::Array& array = checkForCorrectDataType(data);
  requireInside(index, array.length());
  // splice returns the removed items as a list of their own, here with exactly one entry because
  // the index was checked; at(0) takes it out.
  return array.splice(index, 1)->at(0);
}

void ArrayListCollectionDataDescriptor::removeAll(const Value& data) {
  // Cutting the length empties the same list object, so everyone who shares it sees it empty.
  checkForCorrectDataType(data).setLength(0);
}

int32_t ArrayListCollectionDataDescriptor::getItemIndex(const Value& data, const Value& item) {
  return checkForCorrectDataType(data).indexOf(item);
}

// ---- vectors

const host::ClassInfo& VectorListCollectionDataDescriptor::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.data::VectorListCollectionDataDescriptor", &host::Object::staticClassInfo(),
      host::ClassKind::Sealed, nullptr, &host::makeInstance<VectorListCollectionDataDescriptor>);
  return info;
}
const host::ClassInfo& VectorListCollectionDataDescriptor::classInfo() const {
  return staticClassInfo();
}

const host::ClassInfo& VectorIntListCollectionDataDescriptor::staticClassInfo() {
  static const host::ClassInfo info("widgets.data::VectorIntListCollectionDataDescriptor",
                                    &VectorListCollectionDataDescriptor::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<VectorIntListCollectionDataDescriptor>);
  return info;
}
// Without this override an object of this class would report the class info of its vector base.
const host::ClassInfo& VectorIntListCollectionDataDescriptor::classInfo() const {
  return staticClassInfo();
}

const host::ClassInfo& VectorUintListCollectionDataDescriptor::staticClassInfo() {
  static const host::ClassInfo info("widgets.data::VectorUintListCollectionDataDescriptor",
                                    &VectorListCollectionDataDescriptor::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<VectorUintListCollectionDataDescriptor>);
  return info;
}
const host::ClassInfo& VectorUintListCollectionDataDescriptor::classInfo() const {
  return staticClassInfo();
}

const host::ClassInfo& VectorNumberListCollectionDataDescriptor::staticClassInfo() {
  static const host::ClassInfo info("widgets.data::VectorNumberListCollectionDataDescriptor",
                                    &VectorListCollectionDataDescriptor::staticClassInfo(),
                                    host::ClassKind::Sealed, nullptr,
                                    &host::makeInstance<VectorNumberListCollectionDataDescriptor>);
  return info;
}
const host::ClassInfo& VectorNumberListCollectionDataDescriptor::classInfo() const {
  return staticClassInfo();
}

host::Vector& VectorListCollectionDataDescriptor::checkForCorrectDataType(const Value& data) {
  auto* vector = dynamic_cast<host::Vector*>(data.objectPointer());
  // The element kind must match too: a vector of int given to the descriptor for Number is
  // refused, although both hold numbers.
  if (!vector || vector->elementType() != _kind) {
    // The cases need no break because wrongKind never returns.
    switch (_kind) {
      case Kind::Int:
        wrongKind("Vector.<int>", data);
      case Kind::Uint:
        wrongKind("Vector.<uint>", data);
      case Kind::Number:
        wrongKind("Vector.<Number>", data);
      case Kind::Object:
        wrongKind("Vector", data);
    }
  }
  return *vector;
}

// Prepares an item for replacing and searching. In a numeric vector 7 stays 7, while the text "7"
// becomes 0, since only real numbers pass; an object vector takes the item untouched.
Value VectorListCollectionDataDescriptor::asElement(const Value& item) const {
  if (_kind == Kind::Object) return item;
  return item.isNumber() ? item : Value(0);
}

int32_t VectorListCollectionDataDescriptor::getLength(const Value& data) {
  return static_cast<int32_t>(checkForCorrectDataType(data).length());
}

Value VectorListCollectionDataDescriptor::getItemAt(const Value& data, int32_t index) {
  host::Vector& vector = checkForCorrectDataType(data);
  return inside(index, vector.length()) ? vector.at(static_cast<uint32_t>(index)) : Value(nullptr);
}

void VectorListCollectionDataDescriptor::setItemAt(const Value& data, const Value& item,
                                                   int32_t index) {
  host::Vector& vector = checkForCorrectDataType(data);
  requireInside(index, vector.length());
  // The item goes through asElement here, unlike in addItemAt, so replacing with something that is
  // not a number stores 0.
  vector.setAt(static_cast<uint32_t>(index), asElement(item));
}

void VectorListCollectionDataDescriptor::addItemAt(const Value& data, const Value& item,
                                                   int32_t index) {
  host::Vector& vector = checkForCorrectDataType(data);
  const Value items[] = {item};
  // The item is handed over as it is, without asElement, and its conversion is left to the vector.
  vector.splice(insertionPoint(index, vector.length()), 0, items);
}

Value VectorListCollectionDataDescriptor::removeItemAt(const Value& data, int32_t index) {
  host::Vector& vector = checkForCorrectDataType(data);
  requireInside(index, vector.length());
  // The range check above guarantees that the returned list has an entry to read.
  return vector.splice(index, 1)->at(0);
}

void VectorListCollectionDataDescriptor::removeAll(const Value& data) {
  checkForCorrectDataType(data).setLength(0);
}

int32_t VectorListCollectionDataDescriptor::getItemIndex(const Value& data, const Value& item) {
  host::Vector& vector = checkForCorrectDataType(data);
  // The item is brought to the form of a stored element before the search. In a vector of int
  // holding [5, 0], searching for the text "x" looks for 0 and gives 1.
  return vector.indexOf(vector.coerce(asElement(item)));
}

// ---- XML lists

const host::ClassInfo& XMLListListCollectionDataDescriptor::staticClassInfo() {
  static const host::ClassInfo info(
      "widgets.data::XMLListListCollectionDataDescriptor", &host::Object::staticClassInfo(),
      host::ClassKind::Sealed, nullptr, &host::makeInstance<XMLListListCollectionDataDescriptor>);
  return info;
}
const host::ClassInfo& XMLListListCollectionDataDescriptor::classInfo() const {
  return staticClassInfo();
}

host::XMLList& XMLListListCollectionDataDescriptor::checkForCorrectDataType(const Value& data) {
  auto* list = dynamic_cast<host::XMLList*>(data.objectPointer());
  if (!list) wrongKind("XMLList", data);
  return *list;
}

namespace {
// An item as an XML node: the node itself, else its text parsed.
host::Ref<host::XML> asNode(const Value& item) {
  // A node is used as it is, not copied, so the list and the caller then share it.
  if (host::Ref<host::XML> node = item.as<host::XML>()) return node;
  return host::XML::parse(item.toString());
}
}  // namespace

int32_t XMLListListCollectionDataDescriptor::getLength(const Value& data) {
  return static_cast<int32_t>(checkForCorrectDataType(data).length());
}

Value XMLListListCollectionDataDescriptor::getItemAt(const Value& data, int32_t index) {
  host::XMLList& list = checkForCorrectDataType(data);
  return inside(index, list.length()) ? Value(list.at(static_cast<uint32_t>(index)))
                                      : Value(nullptr);
}

void XMLListListCollectionDataDescriptor::setItemAt(const Value& data, const Value& item,
                                                    int32_t index) {
  host::XMLList& list = checkForCorrectDataType(data);
  requireInside(index, list.length());
  // The index is checked before asNode runs, so text is not parsed for a place that does not
  // exist.
  list.setAt(static_cast<uint32_t>(index), asNode(item));
}

void XMLListListCollectionDataDescriptor::addItemAt(const Value& data, const Value& item,
                                                    int32_t index) {
  host::XMLList& list = checkForCorrectDataType(data);
  // Parsed before the list is touched, so text that fails to parse leaves the list unchanged.
  const host::Ref<host::XML> node = asNode(item);
  const auto at = static_cast<uint32_t>(insertionPoint(index, list.length()));
  // Every later node moves up by one, then the item takes the place.
  const std::vector<host::Ref<host::XML>> copy = list.items();
  // The copy taken above is needed because this write overwrites the node at that place. Inserting
  // x at 1 in [a, b, c] gives [a, x, c], then the loop writes b to 2 and c to 3, ending at [a, x,
  // b, c]. The last write, or this one when appending, goes to the index equal to the length and
  // relies on setAt to extend the list.
  list.setAt(at, node);
  for (size_t i = at; i < copy.size(); ++i) list.setAt(static_cast<uint32_t>(i + 1), copy[i]);
}

Value XMLListListCollectionDataDescriptor::removeItemAt(const Value& data, int32_t index) {
  host::XMLList& list = checkForCorrectDataType(data);
  requireInside(index, list.length());
  // The reference taken here keeps the node alive after the list drops it, so it can be returned.
  host::Ref<host::XML> node = list.at(static_cast<uint32_t>(index));
  list.removeAt(static_cast<uint32_t>(index));
  return Value(node);
}

void XMLListListCollectionDataDescriptor::removeAll(const Value& data) {
  host::XMLList& list = checkForCorrectDataType(data);
  // The nodes behind the first move down after each removal, so index 0 is the next one every
  // time. The count is fixed at the start, giving one pass per node.
  for (uint32_t n = list.length(); n > 0; --n) list.removeAt(0);
}

int32_t XMLListListCollectionDataDescriptor::getItemIndex(const Value& data, const Value& item) {
  host::XMLList& list = checkForCorrectDataType(data);
  host::Object* wanted = item.objectPointer();
  for (uint32_t i = 0; i < list.length(); ++i) {
    // Nodes match by identity, not by content: a separate node with the same text is not found. An
    // item with no object behind it matches nothing and gives -1.
    if (wanted && list.at(i).get() == wanted) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace widgets::data
