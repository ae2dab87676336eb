// A plain tween target: numeric properties by name with virtual setters, and
// a subclass whose setter override clamps, to show that writes go through it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Object.h"

namespace engine::animation::testing {

class TestTarget : public host::Object {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }

  double x() const { return mX; }
  virtual void setX(double value) { write("x", mX = value); }
  double y() const { return mY; }
  virtual void setY(double value) { write("y", mY = value); }
  double alpha() const { return mAlpha; }
  void setAlpha(double value) { write("alpha", mAlpha = value); }
  int count() const { return mCount; }
  void setCount(int value) { write("count", mCount = value); }
  std::string label() const { return "text"; }

  // Every write, in order.
  std::vector<std::pair<std::string, double>> writes;

 protected:
  void write(const char* name, double value) { writes.emplace_back(name, value); }

 private:
  double mX = 0;
  double mY = 0;
  double mAlpha = 1;
  int mCount = 0;
};

class ClampedTarget : public TestTarget {
 public:
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override { return staticClassInfo(); }
  void setX(double value) override { TestTarget::setX(value > 50 ? 50 : value); }
};

}  // namespace engine::animation::testing
