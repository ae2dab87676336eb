// The six data descriptors: dynamic arrays, vectors of objects, of int, of uint and of Number,
// and XML lists.
#pragma once

#include <string>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"
#include "host/core/Vector.h"
#include "host/core/XML.h"
#include "widgets/data/IListCollectionDataDescriptor.h"

namespace widgets::data {

// Declares the strategies through which a list collection works on its list, one class per kind of
// list. They share one interface, and each has a virtual checkForCorrectDataType that its
// operations call first to get at the typed list. The vector operations are written once, in the
// base class for vectors, and the numeric subclasses only choose the element kind and supply their
// own class info. The list is passed in on each call, so one descriptor can serve several lists of
// its kind.
class ArrayListCollectionDataDescriptor : public virtual IListCollectionDataDescriptor {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t getLength(const host::Value& data) override;
  host::Value getItemAt(const host::Value& data, int32_t index) override;
  void setItemAt(const host::Value& data, const host::Value& item, int32_t index) override;
  void addItemAt(const host::Value& data, const host::Value& item, int32_t index) override;
  host::Value removeItemAt(const host::Value& data, int32_t index) override;
  void removeAll(const host::Value& data) override;
  int32_t getItemIndex(const host::Value& data, const host::Value& item) override;
  virtual host::Array& checkForCorrectDataType(const host::Value& data);
};

// Vectors of one element kind; the three numeric kinds search for and replace with the item
// when it is a number, else 0, and insert the item converted.
class VectorListCollectionDataDescriptor : public virtual IListCollectionDataDescriptor {
 public:
  // A plain instance handles vectors of objects. Kind is declared further down, which is allowed
  // because constructor initializers are compiled as if the class were complete.
  VectorListCollectionDataDescriptor() : VectorListCollectionDataDescriptor(Kind::Object) {}

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t getLength(const host::Value& data) override;
  host::Value getItemAt(const host::Value& data, int32_t index) override;
  void setItemAt(const host::Value& data, const host::Value& item, int32_t index) override;
  void addItemAt(const host::Value& data, const host::Value& item, int32_t index) override;
  host::Value removeItemAt(const host::Value& data, int32_t index) override;
  void removeAll(const host::Value& data) override;
  // Numeric kinds turn an item that is not a number into 0 before searching, so such an item can
  // match a stored 0.
  int32_t getItemIndex(const host::Value& data, const host::Value& item) override;
  // Refuses a vector whose element kind differs from _kind, not just values that are no vector.
  virtual host::Vector& checkForCorrectDataType(const host::Value& data);

 protected:
  using Kind = host::Vector::ElementType;
  // Protected, so the kind is fixed by a subclass and cannot be picked freely by code that creates
  // a descriptor.
  explicit VectorListCollectionDataDescriptor(Kind kind) : _kind(kind) {}

 private:
  // Used for replacing and searching but not for inserting.
  host::Value asElement(const host::Value& item) const;
  // Set by the constructor and only read afterwards.
  Kind _kind;
};

// A class of its own rather than a plain base object with another kind, because
// ListCollection::setData compares descriptor types with typeid. With one shared class, going from
// a vector of int to one of uint would keep the old descriptor, which then refuses the new list.
class VectorIntListCollectionDataDescriptor : public VectorListCollectionDataDescriptor {
 public:
  VectorIntListCollectionDataDescriptor() : VectorListCollectionDataDescriptor(Kind::Int) {}
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

class VectorUintListCollectionDataDescriptor : public VectorListCollectionDataDescriptor {
 public:
  VectorUintListCollectionDataDescriptor() : VectorListCollectionDataDescriptor(Kind::Uint) {}
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

class VectorNumberListCollectionDataDescriptor : public VectorListCollectionDataDescriptor {
 public:
  VectorNumberListCollectionDataDescriptor() : VectorListCollectionDataDescriptor(Kind::Number) {}
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;
};

// Takes nodes or text as items; text is parsed into a new node. Searching compares node identity,
// so keep the node itself to find it again later.
class XMLListListCollectionDataDescriptor : public virtual IListCollectionDataDescriptor {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  int32_t getLength(const host::Value& data) override;
  host::Value getItemAt(const host::Value& data, int32_t index) override;
  void setItemAt(const host::Value& data, const host::Value& item, int32_t index) override;
  void addItemAt(const host::Value& data, const host::Value& item, int32_t index) override;
  host::Value removeItemAt(const host::Value& data, int32_t index) override;
  void removeAll(const host::Value& data) override;
  int32_t getItemIndex(const host::Value& data, const host::Value& item) override;
  virtual host::XMLList& checkForCorrectDataType(const host::Value& data);
};

}  // namespace widgets::data
