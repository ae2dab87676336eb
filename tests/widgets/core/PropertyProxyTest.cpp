// The property proxy: order of names, callbacks, sub-proxies and deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/PlainObject.h"
#include "widgets/core/PropertyProxy.h"

namespace widgets::core {
namespace {

using host::Ref;
using host::Value;
using Calls = std::vector<std::string>;

// Checks a store of named values that reports the name of whatever was written or deleted to its
// callbacks. The callbacks built here append that name to a vector belonging to the test, so one
// comparison shows how many calls came, for which names and in which order. The vector is captured
// by reference and must outlive every change the proxy reports.
host::Function recorder(Calls& calls) {
  return host::Function(
      [&calls](PropertyProxy*, const std::string& name) { calls.push_back(name); });
}

TEST(PropertyProxy, NamesKeepTheOrderOfFirstSettingAndEveryWriteCalls) {
  Calls calls;
  auto proxy = host::make<PropertyProxy>(recorder(calls));
  proxy->setProperty("x", 1);
  proxy->setProperty("y", 2);
  proxy->setProperty("x", 3);
  EXPECT_EQ(proxy->names(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(proxy->getProperty("x"), Value(3));
  EXPECT_EQ(calls, (Calls{"x", "y", "x"}));
  std::vector<std::string> enumerated;
  // Index 0 both starts the walk and ends it, so a real entry has a non-zero index. The second
  // write to x replaced its value in place, hence x=3 still comes before y=2.
  for (int i = proxy->nextNameIndex(0); i != 0; i = proxy->nextNameIndex(i))
    enumerated.push_back(proxy->nextName(i) + "=" + proxy->nextValue(i).toString());
  EXPECT_EQ(enumerated, (std::vector<std::string>{"x=3", "y=2"}));
  EXPECT_EQ(proxy->toString(), "[object PropertyProxy x y]");
  EXPECT_EQ(host::make<PropertyProxy>()->toString(), "[object PropertyProxy]");
}

TEST(PropertyProxy, SubProxiesAreMadeOnceAndReportUnderTheirOwnName) {
  Calls calls;
  auto proxy = host::make<PropertyProxy>(recorder(calls));
  EXPECT_TRUE(proxy->getProperty("missing").isUndefined());
  EXPECT_TRUE(calls.empty());
  // Unlike the plain read above, asking for a sub-proxy stores one under the name and reports it;
  // asking again returns the same object silently.
  Value sub = proxy->subProxy("label");
  EXPECT_EQ(calls, (Calls{"label"}));
  EXPECT_EQ(proxy->subProxy("label"), sub);
  EXPECT_EQ(calls.size(), 1u);
  // The write inside the sub-proxy reaches the outer callback as "label", not as "textFormat".
  sub.as<PropertyProxy>()->setProperty("textFormat", "bold");
  EXPECT_EQ(calls, (Calls{"label", "label"}));
}

TEST(PropertyProxy, DeletionRemovesTheNameAndAlwaysCalls) {
  Calls calls;
  auto proxy = host::make<PropertyProxy>(recorder(calls));
  proxy->setProperty("x", 1);
  proxy->setProperty("y", 2);
  // Drops the two names reported by the setup, leaving just the deletions to compare.
  calls.clear();
  // Deleting an absent name also returns true and still calls back.
  EXPECT_TRUE(proxy->deleteProperty("never"));
  EXPECT_TRUE(proxy->deleteProperty("x"));
  EXPECT_EQ(proxy->names(), (std::vector<std::string>{"y"}));
  EXPECT_FALSE(proxy->hasProperty("x"));
  EXPECT_EQ(calls, (Calls{"never", "x"}));
}

TEST(PropertyProxy, ACallbackThatRemovesCallbacksMidLoopIsSafe) {
  auto proxy = host::make<PropertyProxy>();
  Calls calls;
  host::Function second = recorder(calls);
  host::Function third = recorder(calls);
  // Runs first and removes the two callbacks behind it while the proxy is still calling them.
  host::Function first([&](PropertyProxy* p, const std::string&) {
    p->removeOnChangeCallback(second);
    p->removeOnChangeCallback(third);
  });
  proxy->addOnChangeCallback(first);
  proxy->addOnChangeCallback(second);
  proxy->addOnChangeCallback(third);
  proxy->setProperty("x", 1);  // the loop runs over the callbacks it found
  EXPECT_EQ(calls, (Calls{"x", "x"}));
  // Just the removing callback is left by now, so the count stays at 2.
  proxy->setProperty("x", 2);
  EXPECT_EQ(calls.size(), 2u);
}

TEST(PropertyProxy, FromObjectCopiesMembersInOrderCallingOncePerMember) {
  auto source = host::make<host::PlainObject>();
  source->setDynamic("b", 1);
  source->setDynamic("a", "two");
  Calls calls;
  // The callback is in place before the copying, so it hears each member; b before a shows
  // insertion order, not sorting.
  Ref<PropertyProxy> proxy = PropertyProxy::fromObject(Value(source), recorder(calls));
  EXPECT_EQ(proxy->names(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(calls, (Calls{"b", "a"}));
  EXPECT_TRUE(PropertyProxy::fromObject(nullptr)->names().empty());
}

}  // namespace
}  // namespace widgets::core
