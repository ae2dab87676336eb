/*
 * Presents the dynamic members that Object already stores as a string-keyed map: the accessors
 * forward to the base class and no second copy is kept, so a key written by set() is the same
 * member findDynamic() sees.
 */
#include "host/core/PlainObject.h"

#include "host/core/ClassInfo.h"

namespace host {

const ClassInfo& PlainObject::staticClassInfo() {
  static const ClassInfo info("Object", &Object::staticClassInfo(), ClassKind::Dynamic, nullptr,
                              &makeInstance<PlainObject>);
  return info;
}

const ClassInfo& PlainObject::classInfo() const { return staticClassInfo(); }

Value PlainObject::get(std::string_view key) const {
  const Value* v = findDynamic(key);
  // The stored value is copied out, so later writes don't change the result.
  return v ? *v : Value();
}

void PlainObject::set(std::string_view key, const Value& v) { setDynamic(key, v); }

bool PlainObject::has(std::string_view key) const { return findDynamic(key) != nullptr; }

bool PlainObject::remove(std::string_view key) { return deleteDynamic(key); }

std::vector<std::string> PlainObject::keys() const { return dynamicKeys(); }

size_t PlainObject::size() const noexcept { return dynamicCount(); }

}  // namespace host
