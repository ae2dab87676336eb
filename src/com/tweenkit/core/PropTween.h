// One animated property: `start` + ratio × `change` written to `property` of
// `target` on every render, as a node of a doubly linked list (the tween's
// records, or a plugin's). The writer is resolved once, when the record is
// made, so a render makes one setter call per record.
//
// Targets: any host::Object through its property table (a dynamic class adds
// or updates a member), an Array by index, or any other value, which is
// neither read nor written. The record holds its target strongly.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Object.h"
#include "host/core/Value.h"

namespace host {
struct Property;
class Array;
}  // namespace host

namespace com::tweenkit::core {

class PropTween : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Links the new record in front of `nextNode` when one is given.
  PropTween(const host::Value& target, std::string property, double start, double change,
            std::string name, bool isPlugin, const host::Ref<PropTween>& nextNode = nullptr,
            int32_t priority = 0);
  ~PropTween() override;

  host::Value target;
  std::string property;
  double start;
  double change;
  std::string name;
  int32_t priority;
  bool isPlugin;
  host::Ref<PropTween> nextNode;
  PropTween* prevNode = nullptr;  // kept valid by the list: the previous record holds this one

  // internal:
  // Writes `value` to the target's property.
  void write(double value) const;
  // The target's property as a value (undefined where there is none).
  static host::Value read(const host::Value& target, std::string_view property);
  // Writes the target's property by name (objects by their property table,
  // lists by index); other values are left alone.
  static void assign(const host::Value& target, std::string_view property, const host::Value& v);
  // For a record whose target holds the record itself (a plugin tweening
  // its own field): the target is then held weakly and `target` reads
  // undefined; writes stop once it is gone.
  void holdTargetWeakly();

 private:
  host::Object* mObject = nullptr;       // the target when it is an object
  host::Weak<host::Object> mWeakObject;  // set by holdTargetWeakly()
  bool mWeak = false;
  const host::Property* mProperty = nullptr;  // its declared property, when it has one
  host::Array* mArray = nullptr;              // the target when it is an array indexed here
  uint32_t mIndex = 0;
};

}  // namespace com::tweenkit::core
