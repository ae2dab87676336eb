#include "com/tweenkit/core/PropTween.h"

#include <charconv>

#include "host/core/Array.h"
#include "host/core/ClassInfo.h"

namespace com::tweenkit::core {

namespace {

// An array index in canonical form ("0", "12"), as the runtime tells list
// indices from other names.
bool arrayIndex(std::string_view name, uint32_t& index) {
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return false;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  return ec == std::errc() && end == name.data() + name.size() && index != 0xFFFFFFFFu;
}

}  // namespace

const host::ClassInfo& PropTween::staticClassInfo() {
  static const host::ClassInfo info("com.tweenkit.core::PropTween",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& PropTween::classInfo() const { return staticClassInfo(); }

PropTween::PropTween(const host::Value& target_, std::string property_, double start_,
                     double change_, std::string name_, bool isPlugin_,
                     const host::Ref<PropTween>& nextNode_, int32_t priority_)
    : target(target_),
      property(std::move(property_)),
      start(start_),
      change(change_),
      name(std::move(name_)),
      priority(priority_),
      isPlugin(isPlugin_) {
  if (nextNode_) {
    nextNode_->prevNode = this;
    nextNode = nextNode_;
  }
  mObject = target.objectPointer();
  if (!mObject) return;
  uint32_t index = 0;
  if (auto* array = dynamic_cast<host::Array*>(mObject); array && arrayIndex(property, index)) {
    mArray = array;
    mIndex = index;
    return;
  }
  mProperty = mObject->classInfo().findProperty(property);
}

PropTween::~PropTween() {
  // A long list is released one record at a time, not by recursion.
  host::Ref<PropTween> next = std::move(nextNode);
  while (next && next->refCount() == 1) next = std::move(next->nextNode);
}

void PropTween::holdTargetWeakly() {
  mWeakObject = host::Weak<host::Object>(mObject);
  mWeak = true;
  target = host::Value();
}

void PropTween::write(double value) const {
  if (mWeak && mWeakObject.expired()) return;
  if (mProperty) {
    if (mProperty->setNumber) {
      mProperty->setNumber(*mObject, value);
      return;
    }
    if (!mProperty->set) {
      mObject->setProperty(property, host::Value(value));  // the read-only error
      return;
    }
    mProperty->set(*mObject, host::Value(value));
  } else if (mArray) {
    mArray->setAt(mIndex, host::Value(value));
  } else if (mObject) {
    mObject->setProperty(property, host::Value(value));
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
