/*
 * Keeps named values in a hash map beside a vector that remembers the order of first setting, and
 * tells the callbacks about each write and deletion. Writes, deletions and subProxy reduce a name
 * to its local part first, so both containers hold the same keys. A nested proxy reports to
 * subProxy_onChange of its parent, which passes the change on to the parent's own callbacks.
 */
#include "widgets/core/PropertyProxy.h"

#include <algorithm>

#include "host/core/PlainObject.h"

namespace widgets::core {

using host::Ref;
using host::Value;

PropertyProxy::PropertyProxy(const host::Function& onChangeCallback) {
  // An empty function is not registered, so the default argument gives a proxy that starts with no
  // listener.
  if (onChangeCallback) _onChangeCallbacks.push_back(onChangeCallback);
}

const host::ClassInfo& PropertyProxy::staticClassInfo() {
  static const host::ClassInfo info("widgets.core::PropertyProxy",
                                    &host::Object::staticClassInfo());
  return info;
}
const host::ClassInfo& PropertyProxy::classInfo() const { return staticClassInfo(); }

Ref<PropertyProxy> PropertyProxy::fromObject(const Value& source,
                                             const host::Function& onChangeCallback) {
  // The callback is attached before the copying starts, so it hears of each copied name.
  Ref<PropertyProxy> proxy = host::make<PropertyProxy>(onChangeCallback);
  if (Ref<PropertyProxy> other = source.as<PropertyProxy>()) {
    // Walks a copy of the names, because setProperty runs the callback and that may add or delete
    // names on the source.
    for (const std::string& name : std::vector<std::string>(other->_names))
      proxy->setProperty(name, other->getProperty(name));
  } else if (Ref<host::Object> object = source.toObject()) {
    for (const std::string& name : object->dynamicKeys())
      proxy->setProperty(name, *object->findDynamic(name));
  }
  return proxy;
}

std::string PropertyProxy::normalize(std::string_view name) {
  // A qualified name ("namespace::local") counts by its local name.
  const size_t separator = name.rfind("::");
  // The last separator counts: in "a::b::c" it is found at 4, six characters are dropped and "c"
  // remains.
  if (separator != std::string_view::npos) name.remove_prefix(separator + 2);
  return std::string(name);
}

Value PropertyProxy::getProperty(std::string_view name) const {
  // The name is looked up as given. After a write to "a::b" the value is found under "b", not
  // under "a::b".
  auto it = _storage.find(std::string(name));
  return it == _storage.end() ? Value() : it->second;
}

void PropertyProxy::setProperty(std::string_view name, const Value& value) {
  const std::string key = normalize(name);
  _storage[key] = value;
  // A name enters the order once, so setting a, b, a leaves a, b. Deleting a name and setting it
  // again moves it to the end.
  if (std::find(_names.begin(), _names.end(), key) == _names.end()) _names.push_back(key);
  fireOnChangeCallback(key);
}

bool PropertyProxy::hasProperty(std::string_view name) const {
  return _storage.count(std::string(name)) > 0;
}

bool PropertyProxy::deleteProperty(std::string_view name) {
  const std::string key = normalize(name);
  auto it = std::find(_names.begin(), _names.end(), key);
  if (it != _names.end()) _names.erase(it);
  _storage.erase(key);
  fireOnChangeCallback(key);
  return true;
}

Value PropertyProxy::subProxy(std::string_view name) {
  const std::string key = normalize(name);
  auto it = _storage.find(key);
  if (it == _storage.end()) {
    Ref<PropertyProxy> sub =
        host::make<PropertyProxy>(host::Function(this, &PropertyProxy::subProxy_onChange));
    // subProxy_onChange reports under this name, so it is set before anyone can reach the
    // sub-proxy.
    sub->_subProxyName = key;
    _storage[key] = Value(sub);
    _names.push_back(key);
    fireOnChangeCallback(key);
    // Returns `sub` itself: `it` is still the end iterator of the failed search, and a callback
    // just run may have replaced the stored value.
    return Value(sub);
  }
  return it->second;
}

int PropertyProxy::nextNameIndex(int index) const {
  // Start with 0: two names give 1, 2 and then 0, which ends the enumeration. The 0 must not go to
  // nextName, whose at() would throw.
  return index < static_cast<int>(_names.size()) ? index + 1 : 0;
}

std::string PropertyProxy::nextName(int index) const {
  return _names.at(static_cast<size_t>(index - 1));
}

Value PropertyProxy::nextValue(int index) const { return getProperty(nextName(index)); }

void PropertyProxy::addOnChangeCallback(const host::Function& callback) {
  _onChangeCallbacks.push_back(callback);
}

void PropertyProxy::removeOnChangeCallback(const host::Function& callback) {
  auto it = std::find(_onChangeCallbacks.begin(), _onChangeCallbacks.end(), callback);
  if (it != _onChangeCallbacks.end()) _onChangeCallbacks.erase(it);
}

std::string PropertyProxy::toString() const {
  std::string text = "[object PropertyProxy";
  for (const std::string& name : _names) text += " " + name;
  return text + "]";
}

void PropertyProxy::fireOnChangeCallback(const std::string& forName) {
  // A snapshot: callbacks added during the loop are not called by it, and a callback that
  // removes others cannot make the loop overrun.
  const std::vector<host::Function> callbacks = _onChangeCallbacks;
  // A callback may release the last other reference to this proxy, which must outlive the loop.
  const Ref<PropertyProxy> keep(this);
  for (const host::Function& callback : callbacks) callback(Value(this), Value(forName));
}

void PropertyProxy::subProxy_onChange(PropertyProxy* proxy, const std::string&) {
  // The name that changed inside the sub-proxy is dropped: a write to "x" in sub-proxy "p" reaches
  // the parent's callbacks as "p".
  fireOnChangeCallback(proxy->_subProxyName);
}

}  // namespace widgets::core
