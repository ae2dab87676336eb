// A record of named values kept in the order the names were first set, which calls its change
// callbacks (proxy, name) on every write and deletion. Controls keep one per sub-component
// (a button's label properties, for example) and copy its names and values onto that
// sub-component when they draw. A value may itself be a proxy (a sub-proxy, made by
// `subProxy`), whose changes the parent reports under the sub-proxy's own name.
//
// The record's operations are explicit calls on this class; the object's generic by-name
// access (host::Object::setProperty) is not routed to the record.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Function.h"
#include "host/core/Value.h"

namespace widgets::core {

class PropertyProxy final : public host::Object {
 public:
  explicit PropertyProxy(const host::Function& onChangeCallback = {});

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // A new proxy with the callback, then every enumerable property of `source` set on it in
  // the source's order (a plain object's members, another proxy's names).
  static host::Ref<PropertyProxy> fromObject(const host::Value& source,
                                             const host::Function& onChangeCallback = {});

  // The value stored under the name itself, or undefined.
  host::Value getProperty(std::string_view name) const;
  // Stores the value and calls the callbacks, also when the value did not change.
  void setProperty(std::string_view name, const host::Value& value);
  bool hasProperty(std::string_view name) const;
  // Removes the name and calls the callbacks (also for a name that was never set).
  bool deleteProperty(std::string_view name);
  // The attribute form of a read: the value under the name, after storing a new sub-proxy
  // there (and calling the callbacks) when there was none.
  host::Value subProxy(std::string_view name);

  // The names in order of first setting.
  const std::vector<std::string>& names() const { return _names; }
  // Enumeration: index + 1 while names remain, else 0; the name and value at index - 1.
  int nextNameIndex(int index) const;
  std::string nextName(int index) const;
  host::Value nextValue(int index) const;

  // The same callback may be added twice; removal takes the first occurrence.
  void addOnChangeCallback(const host::Function& callback);
  void removeOnChangeCallback(const host::Function& callback);
  // "[object PropertyProxy a b]".
  std::string toString() const override;

 private:
  static std::string normalize(std::string_view name);
  void fireOnChangeCallback(const std::string& forName);
  void subProxy_onChange(PropertyProxy* proxy, const std::string& name);

  std::string _subProxyName;
  std::vector<host::Function> _onChangeCallbacks;
  std::vector<std::string> _names;
  std::unordered_map<std::string, host::Value> _storage;
};

}  // namespace widgets::core
