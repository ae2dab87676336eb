// One animated property: `start` + ratio × `change` written to `property` of
// `target` on every render, as a node of a doubly linked list (the tween's
// records, or a plugin's). The writer is resolved once, when the record is
// made (and again when its target is replaced), so a render makes one setter
// call per record, with the number as it is for a setter taking a Number.
//
// Targets: any host::Object through its property table (a dynamic class adds
// or updates a member), an Array by index, or any other value, which is
// neither read nor written. The record holds its target strongly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"
#include "host/core/Value.h"

namespace com::tweenkit::core {

class PropTween : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  // Records come from a pool: those made one after the other (a tween's,
  // when it starts) lie together in memory, as its render walks them. Each
  // starts half-way into a cache line, so that what a render reads (the
  // fields after the object header) fills one line.
  static constexpr std::size_t kLineOffset = (64 - sizeof(host::Object) % 64) % 64;
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  // Links the new record in front of `nextNode` when one is given.
  PropTween(const host::Value& target, std::string property, double start, double change,
            std::string name, bool isPlugin, const host::Ref<PropTween>& nextNode = nullptr,
            int32_t priority = 0);
  ~PropTween() override;

  // The object written. It reads as a Value; assigning another value makes the
  // record write to that one from then on.
  class Target {
   public:
    Target(const Target&) = delete;
    operator const host::Value&() const noexcept { return mValue; }
    const host::Value& value() const noexcept { return mValue; }
    host::Object* objectPointer() const noexcept { return mValue.objectPointer(); }
    Target& operator=(const host::Value& v);
    Target& operator=(const Target& other) { return *this = other.mValue; }

   private:
    friend class PropTween;
    Target(PropTween& record, const host::Value& v) : mRecord(record), mValue(v) {}
    PropTween& mRecord;
    host::Value mValue;
  };

  // What a render reads comes first.
  double start;
  double change;
  host::Ref<PropTween> nextNode;

 private:
  enum class Writer : uint8_t { None, Number, Value, ReadOnly, Index, ByName };
  host::Object* mObject = nullptr;            // the target when it is an object
  const host::Property* mProperty = nullptr;  // its declared property, when it has one
  uint32_t mIndex = 0;                        // the index written when the target is an array
  Writer mWriter = Writer::None;
  bool mWeak = false;  // set by holdTargetWeakly()

 public:
  int32_t priority;
  bool isPlugin;
  PropTween* prevNode = nullptr;  // kept valid by the list: the previous record holds this one
  Target target;
  const std::string property;  // fixed: the writer is resolved from it
  std::string name;

  // internal:
  // Writes `value` to the target's property.
  void write(double value) const {
    if (mWriter == Writer::Number && !mWeak) {
      mProperty->setNumber(*mObject, value);
    } else {
      writeOther(value);
    }
  }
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
  // Finds how `property` is written on the target (once per target).
  void resolveWriter();
  void writeOther(double value) const;
  host::Weak<host::Object> mWeakObject;  // set by holdTargetWeakly()
};

}  // namespace com::tweenkit::core
