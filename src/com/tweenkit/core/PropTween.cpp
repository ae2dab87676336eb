/*
 * Turns a property name into a way to write it once, so that the repeated writes of a render need
 * no name lookup. The constructor and an assignment to `target` both run resolveWriter(), which
 * picks a writer from the target's type and property table. write() then handles the plain number
 * setter inline and leaves the other cases to writeOther(). The static read() and assign() keep no
 * record and look the name up on each call.
 */
#include "com/tweenkit/core/PropTween.h"

#include <charconv>

#include "com/tweenkit/core/BlockPool.h"
#include "host/core/Array.h"
#include "host/core/ClassInfo.h"

namespace com::tweenkit::core {

namespace {

// An array index in canonical form ("0", "12"), as the runtime tells list
// indices from other names.
bool arrayIndex(std::string_view name, uint32_t& index) {
  // "0" passes but "01" does not, being a plain name. Below, "12px" fails because parsing stops
  // early, and a number too large for 32 bits fails through `ec`.
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return false;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  return ec == std::errc() && end == name.data() + name.size() && index != 0xFFFFFFFFu;
}

}  // namespace

const host::ClassInfo& PropTween::staticClassInfo() {
  // Built on first use, so the base class's info is ready whatever order the program's statics are
  // set up in.
  static const host::ClassInfo info("com.tweenkit.core::PropTween",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& PropTween::classInfo() const { return staticClassInfo(); }

void* PropTween::operator new(std::size_t size) { return pooledNew(size, kLineOffset); }
void PropTween::operator delete(void* block, std::size_t size) noexcept {
  // Size and offset must match those given to pooledNew(), since together they choose the pool the
  // block goes back to.
  pooledDelete(block, size, kLineOffset);
}

PropTween::PropTween(const host::Value& target_, std::string property_, double start_,
                     double change_, std::string name_, bool isPlugin_,
                     const host::Ref<PropTween>& nextNode_, int32_t priority_)
    : start(start_),
      change(change_),
      priority(priority_),
      isPlugin(isPlugin_),
      target(*this, target_),
      property(std::move(property_)),
      name(std::move(name_)) {
  // Only these two records are linked to each other; a record already in front of `nextNode_` is
  // not updated, so pass the head of a list.
  if (nextNode_) {
    nextNode_->prevNode = this;
    nextNode = nextNode_;
  }
  // Left to the body because `property` is initialised after `target`, and the writer depends on
  // both.
  resolveWriter();
}

PropTween::~PropTween() {
  // A long list is released one record at a time, not by recursion.
  host::Ref<PropTween> next = std::move(nextNode);
  while (next && next->refCount() == 1) next = std::move(next->nextNode);
}

PropTween::Target& PropTween::Target::operator=(const host::Value& v) {
  mValue = v;
  mRecord.mWeak = false;
  mRecord.mWeakObject = host::Weak<host::Object>();
  mRecord.resolveWriter();
  return *this;
}

void PropTween::resolveWriter() {
  mObject = target.objectPointer();
  mProperty = nullptr;
  mIndex = 0;
  mWriter = Writer::None;
  if (!mObject) return;
  // An array with a name that is no index falls through to the property table.
  if (dynamic_cast<host::Array*>(mObject) && arrayIndex(property, mIndex)) {
    mWriter = Writer::Index;
    return;
  }
  mProperty = mObject->classInfo().findProperty(property);
  if (!mProperty) {
    mWriter = Writer::ByName;
  } else if (mProperty->setNumber) {
    mWriter = Writer::Number;
  } else if (mProperty->set) {
    mWriter = Writer::Value;
  } else {
    mWriter = Writer::ReadOnly;
  }
}

void PropTween::holdTargetWeakly() {
  // Taken before the strong value is dropped below, which may release the object.
  mWeakObject = host::Weak<host::Object>(mObject);
  mWeak = true;
  target.mValue = host::Value();  // reads undefined; the writer stays the object's
}

void PropTween::writeOther(double value) const {
  // mObject dangles once the weak target is gone, so this check comes before any use of it.
  if (mWeak && mWeakObject.expired()) return;
  switch (mWriter) {
    case Writer::None:
      return;
    // Reached for weakly held targets; write() handles the strong ones itself.
    case Writer::Number:
      mProperty->setNumber(*mObject, value);
      return;
    case Writer::Value:
      mProperty->set(*mObject, host::Value(value));
      return;
    case Writer::ReadOnly:
    case Writer::ByName:
      mObject->setProperty(property, host::Value(value));  // the read-only error, or a member
      return;
    case Writer::Index:
      static_cast<host::Array*>(mObject)->setAt(mIndex, host::Value(value));
      return;
  }
}

void PropTween::assign(const host::Value& target, std::string_view property, const host::Value& v) {
  host::Object* object = target.objectPointer();
  if (!object) return;
  uint32_t index = 0;
  if (auto* array = dynamic_cast<host::Array*>(object); array && arrayIndex(property, index)) {
    array->setAt(index, v);
    return;
  }
  object->setProperty(property, v);
}

host::Value PropTween::read(const host::Value& target, std::string_view property) {
  host::Object* object = target.objectPointer();
  if (!object) return host::Value();
  uint32_t index = 0;
  if (auto* array = dynamic_cast<host::Array*>(object); array && arrayIndex(property, index)) {
    return array->at(index);
  }
  return object->getProperty(property);
}

}  // namespace com::tweenkit::core
