/*
 * Keeps one map from qualified names to ClassInfo objects and answers property lookups along the
 * chain of bases. Constructing a ClassInfo enters it in the map and destroying it takes it out, so
 * a class can be found by name only once its info has been built. Property tables are filled
 * separately, by the first lookup that reaches the class.
 */
#include "host/core/ClassInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

#include "host/core/Array.h"
#include "host/core/ClassRegistry.h"
#include "host/core/PlainObject.h"
#include "host/core/RuntimeErrors.h"

namespace host {

namespace {

// Built before the first ClassInfo registers, so destroyed after the last.
std::map<std::string, const ClassInfo*, std::less<>>& registry() {
  // The transparent comparator lets find take a string_view without building a std::string.
  static std::map<std::string, const ClassInfo*, std::less<>> classes;
  return classes;
}

}  // namespace

namespace detail {

std::string_view classQualifiedName(const ClassInfo& info) noexcept { return info.qualifiedName(); }

void throwObjectConversion(const Value& v, std::string_view type) {
  throw runtime_errors::typeConversion(v.className(), type);
}

std::string demangledName(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The returned buffer comes from malloc, hence
  // the free below, which accepts null.
  std::string name = status == 0 && text ? text : mangled;
  std::free(text);
  return name;
}

}  // namespace detail

PropertyTable& PropertyTable::add(Property p) {
  for (Property& existing : props_) {
    if (existing.name == p.name) {
      // Replaced in place, so names stay unique and the property keeps its position in the
      // declaration order.
      existing = std::move(p);
      return *this;
    }
  }
  props_.push_back(std::move(p));
  return *this;
}

const Property* PropertyTable::find(std::string_view name) const noexcept {
  for (const Property& p : props_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

ClassInfo::ClassInfo(std::string_view qualifiedName, const ClassInfo* base, ClassKind kind,
                     PropertyBuilder properties, Factory factory)
    : qualifiedName_(qualifiedName),
      base_(base),
      kind_(kind),
      builder_(properties),
      factory_(factory) {
  // The first class of a name wins (the root "Object" before the plain object).
  registry().emplace(qualifiedName_, this);
}

ClassInfo::~ClassInfo() {
  auto& classes = registry();
  auto it = classes.find(qualifiedName_);
  // A later class with an already registered name was never entered, so it must not erase the
  // entry of the first one.
  if (it != classes.end() && it->second == this) classes.erase(it);
}

std::string_view ClassInfo::name() const noexcept {
  // The result is a view into qualifiedName_ and lives no longer than this ClassInfo.
  std::string_view q = qualifiedName_;
  size_t sep = q.rfind("::");
  return sep == std::string_view::npos ? q : q.substr(sep + 2);
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
  // Starts at this class, so a class counts as a subclass of itself. Infos are compared by
  // address, not by name.
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (c == &other) return true;
  }
  return false;
}

const PropertyTable& ClassInfo::table() const {
  if (!table_) {
    // Stored only once filled: if the builder throws, table_ stays null and the next lookup tries
    // again. Nothing is added afterwards, so the Property pointers handed out stay valid.
    auto t = std::make_unique<PropertyTable>();
    if (builder_) builder_(*t);
    table_ = std::move(t);
  }
  return *table_;
}

const Property* ClassInfo::findProperty(std::string_view name) const {
  // The most derived class is asked first, so its property hides one of the same name in a base.
  for (const ClassInfo* c = this; c; c = c->base_) {
    if (const Property* p = c->table().find(name)) return p;
  }
  return nullptr;
}

const std::vector<Property>& ClassInfo::ownProperties() const { return table().properties(); }

Ref<Object> ClassInfo::newInstance() const {
  if (!factory_) throw runtime_errors::notInstantiable(qualifiedName_);
  return factory_();
}

const ClassInfo* findDefinitionByName(std::string_view name) noexcept {
  // The runtime's own top-level classes are always there.
  static const bool builtins =
      (Object::staticClassInfo(), Array::staticClassInfo(), PlainObject::staticClassInfo(), true);
  (void)builtins;
  auto& classes = registry();
  auto it = classes.find(name);
  if (it != classes.end()) return it->second;
  // "a.b.C" names the class "a.b::C".
  if (name.find("::") == std::string_view::npos) {
    // Only the last dot is replaced: "host.desktop.NativeApplication" is looked up as
    // "host.desktop::NativeApplication".
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
      std::string qualified(name.substr(0, dot));
      qualified += "::";
      qualified += name.substr(dot + 1);
      it = classes.find(qualified);
      if (it != classes.end()) return it->second;
    }
  }
  return nullptr;
}

const ClassInfo& getDefinitionByName(std::string_view name) {
  if (const ClassInfo* info = findDefinitionByName(name)) return *info;
  throw runtime_errors::undefinedDefinition(name);
}

std::string getQualifiedClassName(const Object& object) {
  return object.classInfo().qualifiedName();
}

std::string getQualifiedClassName(const Value& value) { return value.className(); }

}  // namespace host
