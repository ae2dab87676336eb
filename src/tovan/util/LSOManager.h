// The game's only persistent storage: one key-value map kept in the local shared object
// "LSODB" at "/", opened on first use and saved whole after every write. Keys are used by
// their text; values keep their types across runs (host::utils::ObjectEncoding).
//
// A save that fails is logged ("LSOManager.saveSo" and the error's stack trace) and never
// reaches the caller; the value stays in the map and goes out with the next save that works.
// When the store cannot be opened, one map in memory serves the rest of the run and each save
// tries to open the store again; the store that opens takes that map's values in.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/Function.h"
#include "host/core/PlainObject.h"
#include "host/core/Value.h"
#include "host/net/SharedObject.h"

namespace host::events {
class NetStatusEvent;
}

namespace tovan::util {

class LSOManager {
 public:
  LSOManager() = delete;

  // Name of the shared object; "LSODB".
  static std::string NAME;
  static constexpr std::string_view PATH = "/";

  // The value stored under the key, or undefined.
  static host::Value get(const host::Value& key);
  // Stores the value, saves at once and returns the key's previous value (undefined when it
  // had none).
  static host::Value put(const host::Value& key, const host::Value& value);
  // Stores every entry, in order, and saves once: the entries land in the store together or,
  // when the save fails, not at all (they stay in the map for the next save that works).
  static void putAll(const std::vector<std::pair<std::string, host::Value>>& entries);
  // Whether the map has an entry for the key, also one whose value is undefined.
  static bool has(const host::Value& key);
  // Removes the key's entry (if any), saves and returns true.
  static bool del(const host::Value& key);
  // Writes the store now.
  static void saveSO();

  // internal:
  // The current map (null before the first operation), the open store and the store whose
  // flush is pending (both null when none).
  static host::Ref<host::PlainObject> dbObj();
  static host::Ref<host::net::SharedObject> shareObj();
  static host::Ref<host::net::SharedObject> pendingObj();
  static void resetForTests();

 private:
  static void init();
  static host::PlainObject& getSO();
  static void onStatus(host::events::NetStatusEvent* event);
  // The one listener object of onStatus, so that it can be removed again.
  static const host::Function& statusListener();
};

}  // namespace tovan::util
