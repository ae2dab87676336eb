/*
 * Implements the base object: its reference-counted lifetime, the control block through which weak
 * references learn of its death, and access to properties by name. A lookup tries the properties
 * declared in the ClassInfo first and then, for dynamic classes, the members stored on the object
 * itself. The control block and the member table are allocated only when first needed, so many
 * objects carry neither.
 */
#include "host/core/Object.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "host/core/ClassInfo.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Value.h"

namespace host {

namespace detail {

// The object gives up its own hold in its destructor, so the block outlives it for as long as
// other holders remain.
void releaseWeakControl(WeakControl* c) noexcept {
  if (c && --c->holders == 0) delete c;
}

void throwNullReference() { throw runtime_errors::nullReference(); }

// With std::equal_to<>, this lets the index be searched by string_view without building a
// std::string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

// Insertion-ordered members with an index by name. Removal is rare (plain
// objects used as maps) and rebuilds the index.
struct DynamicMembers {
  std::vector<std::pair<std::string, Value>> entries;
  // Maps each name to its position in entries; both must change together.
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index;

  // The pointer is valid only until entries next grows or loses a member.
  Value* find(std::string_view name) {
    auto it = index.find(name);
    return it == index.end() ? nullptr : &entries[it->second].second;
  }
  bool remove(std::string_view name) {
    auto it = index.find(name);
    if (it == index.end()) return false;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing moves the later entries down, so their stored positions are stale: removing b from
    // a, b, c moves c from 2 to 1.
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].first, i);
    return true;
  }
};

}  // namespace detail

Object::~Object() {
  // A Ref escaped from a constructor that then threw (or from an object not
  // made by make()): the memory goes now, so the Ref would dangle.
  if (refs_ != kDestroying && refs_ > 1) {
    std::fputs("host::Object destroyed while Refs to it remain\n", stderr);
    std::abort();
  }
  if (weak_) {
    // Needed for objects destroyed without passing through releaseRef().
    weak_->alive = false;
    detail::releaseWeakControl(weak_);
  }
  delete dynamic_;
}

void Object::releaseRef() const noexcept {
  if (--refs_ != 0) return;
  // Refs made during destruction (a destructor handing out `this`) neither
  // revive the object nor delete it twice.
  refs_ = kDestroying;
  // Cleared before the delete, so weak references already read as dead while the derived
  // destructors run.
  if (weak_) weak_->alive = false;
  delete this;
}

detail::WeakControl* Object::weakControl() const {
  if (!weak_) {
    weak_ = new detail::WeakControl();
    // A Weak first made by a destructor reads null like any other.
    weak_->alive = refs_ < kDestroying;
  }
  return weak_;
}

const ClassInfo& Object::staticClassInfo() {
  static const ClassInfo info("Object", nullptr, ClassKind::Sealed, nullptr,
                              []() -> Ref<Object> { return make<PlainObject>(); });
  return info;
}

const ClassInfo& Object::classInfo() const { return staticClassInfo(); }

std::string Object::toString() const { return "[object " + std::string(classInfo().name()) + "]"; }

// An unknown name gives undefined on a dynamic class but throws on any other.
Value Object::getProperty(std::string_view name) const {
  const ClassInfo& info = classInfo();
  if (const Property* p = info.findProperty(name)) return p->get(*this);
  if (info.isDynamic()) {
    const Value* v = findDynamic(name);
    return v ? *v : Value();
  }
  throw runtime_errors::missingProperty(name, info.qualifiedName());
}

// A declared property hides dynamic storage: writing a read-only one throws and never creates a
// member of that name.
void Object::setProperty(std::string_view name, const Value& v) {
  const ClassInfo& info = classInfo();
  if (const Property* p = info.findProperty(name)) {
    if (!p->set) throw runtime_errors::readOnlyProperty(name, info.qualifiedName());
    p->set(*this, v);
    return;
  }
  if (!info.isDynamic()) throw runtime_errors::missingProperty(name, info.qualifiedName());
  setDynamic(name, v);
}

// Runs no getter, and a dynamic member holding undefined still counts as present.
bool Object::hasProperty(std::string_view name) const {
  const ClassInfo& info = classInfo();
  if (info.findProperty(name)) return true;
  return info.isDynamic() && findDynamic(name) != nullptr;
}

// Declared properties cannot be removed; the result is true only if a dynamic member was.
bool Object::deleteProperty(std::string_view name) {
  if (classInfo().findProperty(name)) return false;
  return deleteDynamic(name);
}

const Value* Object::findDynamic(std::string_view name) const {
  return dynamic_ ? dynamic_->find(name) : nullptr;
}

void Object::setDynamic(std::string_view name, const Value& v) {
  if (!dynamic_) dynamic_ = new detail::DynamicMembers();
  // Overwriting keeps the member's original place in the order.
  if (Value* existing = dynamic_->find(name)) {
    *existing = v;
    return;
  }
  dynamic_->entries.emplace_back(std::string(name), v);
  dynamic_->index.emplace(dynamic_->entries.back().first, dynamic_->entries.size() - 1);
}

bool Object::deleteDynamic(std::string_view name) { return dynamic_ && dynamic_->remove(name); }

// Returns copies, so callers may change the object while going through the names.
std::vector<std::string> Object::dynamicKeys() const {
  std::vector<std::string> keys;
  if (dynamic_) {
    keys.reserve(dynamic_->entries.size());
    for (const auto& e : dynamic_->entries) keys.push_back(e.first);
  }
  return keys;
}

size_t Object::dynamicCount() const noexcept { return dynamic_ ? dynamic_->entries.size() : 0; }

}  // namespace host
