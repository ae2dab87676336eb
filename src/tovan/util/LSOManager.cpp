/*
 * Keeps one process-wide map and writes it through to a shared object. Each access goes through
 * getSO, which runs init and so opens the store or retries a failed opening; until that works the
 * map lives in memory alone. Writers change the map first and then call saveSO, which flushes and,
 * if the flush is left pending, waits for onStatus to hear the outcome.
 */
#include "tovan/util/LSOManager.h"

#include <memory>

#include "host/core/Error.h"
#include "host/core/Function.h"
#include "host/core/RuntimeErrors.h"
#include "host/core/Trace.h"
#include "host/events/NetStatusEvent.h"
#include "host/utils/DroppedValues.h"

namespace tovan::util {

using host::Ref;
using host::Value;
using host::net::SharedObject;

std::string LSOManager::NAME = "LSODB";

namespace {

// A null shareObj means that no store is open, even when dbObj already holds values.
struct State {
  Ref<host::PlainObject> dbObj;
  Ref<SharedObject> shareObj;
  Ref<SharedObject> pendingObj;
  // Stored values replaced or removed: one read back from a damaged file may hold itself.
  std::unique_ptr<host::utils::DroppedValues> dropped =
      std::make_unique<host::utils::DroppedValues>();
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void LSOManager::init() {
  State& s = state();
  if (s.shareObj) return;
  try {
    Ref<SharedObject> store = SharedObject::getLocal(NAME, PATH, false);
    const Ref<host::PlainObject>& data = store->data();
    // What was written while no store could be opened is kept: it is newer than the store.
    if (s.dbObj && s.dbObj != data) {
      // Keys found in both maps take the in-memory value, and keys found only in the store stay.
      // With a=1 in memory and a=0, b=2 in the store, the result is a=1, b=2.
      for (const std::string& key : s.dbObj->keys()) data->set(key, s.dbObj->get(key));
    }
    // Set after the copying, so an error on the way leaves shareObj null and the next init tries
    // again.
    s.shareObj = store;
    s.dbObj = data;
  } catch (const host::Error&) {
    // A map from an earlier failed attempt is kept, since a new one would lose the values written
    // so far.
    if (!s.dbObj) s.dbObj = host::make<host::PlainObject>();
  }
}

host::PlainObject& LSOManager::getSO() {
  init();
  return *state().dbObj;
}

Value LSOManager::get(const Value& key) { return getSO().get(key.toString()); }

Value LSOManager::put(const Value& key, const Value& value) {
  const std::string name = key.toString();
  // Read before the overwrite; it goes back to the caller and is therefore not handed to the
  // dropped values as in putAll and del.
  Value old = getSO().get(name);
  getSO().set(name, value);
  saveSO();
  return old;
}

// A stored value read back from the file may hold itself: once replaced or removed it is let go
// of through the dropped values, or it would stay in memory.
void LSOManager::putAll(const std::vector<std::pair<std::string, Value>>& entries) {
  host::PlainObject& map = getSO();
  for (const auto& [name, value] : entries) {
    const Value old = map.get(name);
    map.set(name, value);
    state().dropped->drop(old);
  }
  saveSO();
}

bool LSOManager::has(const Value& key) { return getSO().has(key.toString()); }

bool LSOManager::del(const Value& key) {
  // Fetched before the removal, while the map can still give it; a missing key is saved and
  // reported as true too.
  const Value old = getSO().get(key.toString());
  getSO().remove(key.toString());
  state().dropped->drop(old);
  saveSO();
  return true;
}

void LSOManager::saveSO() {
  try {
    init();
    State& s = state();
    // init swallows a failed opening, so the missing store is turned into an error here and ends
    // in the log below.
    if (!s.shareObj) throw host::runtime_errors::nullReference();
    const std::string status = s.shareObj->flush(0);
    if (status == host::net::SharedObjectFlushStatus::PENDING) {
      s.pendingObj = s.shareObj;
      s.shareObj->addEventListener(host::events::NetStatusEvent::NET_STATUS, statusListener());
    }
  } catch (const host::Error& e) {
    host::traceLine("LSOManager.saveSo\n" + e.getStackTrace());
  }
}

void LSOManager::onStatus(host::events::NetStatusEvent* event) {
  State& s = state();
  // Taken off before the save below, which may add the same listener again for a new pending
  // flush.
  if (s.shareObj)
    s.shareObj->removeEventListener(host::events::NetStatusEvent::NET_STATUS, statusListener());
  const std::string code = event->info()->get("code").toString();
  if (code == SharedObject::FLUSH_SUCCESS) {
    if (s.pendingObj) {
      saveSO();
      s.pendingObj = nullptr;
    }
  } else if (code == SharedObject::FLUSH_FAILED) {
    host::traceLine(SharedObject::FLUSH_FAILED);
  }
}

const host::Function& LSOManager::statusListener() {
  static const host::Function listener(
      [](host::events::NetStatusEvent* event) { onStatus(event); });
  return listener;
}

Ref<host::PlainObject> LSOManager::dbObj() { return state().dbObj; }
Ref<SharedObject> LSOManager::shareObj() { return state().shareObj; }
Ref<SharedObject> LSOManager::pendingObj() { return state().pendingObj; }

void LSOManager::resetForTests() {
  // Forgets the map and the open store, so the next access runs the opening again.
  state() = State();
  NAME = "LSODB";
}

}  // namespace tovan::util
