/*
 * Checks that listeners on the static event hub outlive clear() and reset() and go with the
 * program-wide test reset, then pins down the keyed map. The map tests fill a HashMap and read it
 * back through its keys, values and length. The later ones send values through changeToHashMap,
 * which answers with the same map, a copy, a map rebuilt from a plain object, or null.
 */
#include <gtest/gtest.h>

#include "com/quillmoth/ResetForTests.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/game/S_GameInfo.h"
#include "engine/events/Event.h"
#include "host/core/PlainObject.h"

namespace {

using com::quillmoth::components::utils::Dictionary;
using com::quillmoth::components::utils::HashMap;
using com::quillmoth::game::S_GameInfo;

TEST(GameHub, ListenersHearTheThreeEventsAndSurviveClearAndReset) {
  S_GameInfo::resetForTests();
  std::vector<std::string> heard;
  host::Function listener([&](engine::events::Event* e) { heard.push_back(e->type()); });
  for (const char* type :
       {S_GameInfo::INFO_UPDATE, S_GameInfo::INFO_SHARE_COUNT, S_GameInfo::SKILL_NUM_UPDATE}) {
    S_GameInfo::dispatcher()->addEventListener(type, listener);
  }
  // Kept as an address, since a new dispatcher after clear() or reset() would have lost the
  // listeners added above.
  const auto* before = S_GameInfo::dispatcher().get();
  S_GameInfo::clear();
  S_GameInfo::reset();
  EXPECT_EQ(S_GameInfo::dispatcher().get(), before);
  // Sent as literals in another order than they were registered, so the result proves both the
  // text behind each constant and delivery in dispatch order. "other" has no listener and adds
  // nothing.
  for (const char* type : {"skillNumUpdate", "infoUpdate", "infoShareCount", "other"}) {
    S_GameInfo::dispatcher()->dispatchEvent(host::make<engine::events::Event>(type));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"skillNumUpdate", "infoUpdate", "infoShareCount"}));
  com::quillmoth::resetForTests();
  EXPECT_FALSE(S_GameInfo::dispatcher()->hasEventListener(S_GameInfo::INFO_UPDATE));
}

TEST(KeyedMap, NullValueIsAKeyButNotContained) {
  auto m = host::make<HashMap>();
  m->put(1, host::Value::null());
  m->put("a", 5);
  m->put(2, host::Value::undefined());
  m->put("a", 6);  // replaces, keeps its place
  EXPECT_EQ(m->getLength(), 3);
  EXPECT_EQ(m->getKeys()->join(), "1,a,2");
  // join() writes null and undefined as empty text, so null, 6, undefined becomes ",6,".
  EXPECT_EQ(m->getValues()->join(), ",6,");
  // containsKey() judges the value: a key holding null or undefined counts in getLength() and
  // getKeys() but is reported as not contained.
  EXPECT_FALSE(m->containsKey(1));
  EXPECT_FALSE(m->containsKey(2));
  EXPECT_TRUE(m->containsKey("a"));
  EXPECT_TRUE(m->getValue("missing").isUndefined());
  m->remove("a");
  m->remove("never there");
  EXPECT_EQ(m->getLength(), 2);
  EXPECT_TRUE(m->getValue("a").isUndefined());
}

TEST(KeyedMap, ChangeToHashMapCases) {
  auto original = host::make<HashMap>();
  original->put(7, "seven");

  auto stored = host::make<host::PlainObject>();  // as the store gives a map back
  auto inner = host::make<host::PlainObject>();
  inner->set("3", 1);
  inner->set("4", 0);
  stored->set("map", host::Value(inner));

  auto noMap = host::make<host::PlainObject>();
  noMap->set("other", 1);

  EXPECT_EQ(HashMap::changeToHashMap(host::Value::null(), false), nullptr);
  EXPECT_EQ(HashMap::changeToHashMap(host::Value(12), false), nullptr);
  // A string is refused even when a copy is asked for, and so is an object with no "map" entry.
  EXPECT_EQ(HashMap::changeToHashMap(host::Value("map"), true), nullptr);
  EXPECT_EQ(HashMap::changeToHashMap(host::Value(noMap), false), nullptr);
  EXPECT_EQ(HashMap::changeToHashMap(host::Value(original), false).get(), original.get());

  auto clone = HashMap::changeToHashMap(host::Value(original), true);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone.get(), original.get());
  EXPECT_EQ(clone->getValue(7).toString(), "seven");
  // The copy has its own entries, so a key added to it leaves the original at one.
  clone->put(8, 1);
  EXPECT_EQ(original->getLength(), 1);

  auto rebuilt = HashMap::changeToHashMap(host::Value(stored), false);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->getKeys()->join(), "3,4");
  EXPECT_EQ(rebuilt->getValue("3").toInt32(), 1);
}

TEST(KeyedMap, ObjectValuesAreCopiedByReference) {
  auto value = host::make<host::PlainObject>();
  auto original = host::make<HashMap>();
  original->put("k", host::Value(value));
  auto clone = HashMap::changeToHashMap(host::Value(original), true);
  EXPECT_EQ(clone->getValue("k").toObject().get(), value.get());
  // Replacing the copy's dictionary empties the copy alone.
  clone->setMap(host::make<Dictionary>());
  EXPECT_EQ(clone->getLength(), 0);
  EXPECT_EQ(original->getLength(), 1);
}

}  // namespace
