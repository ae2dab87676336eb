// The player's keys in the local store (tovan::util::LSOManager), as the game's
// rules write them. Outside an operation every put is saved at once. Inside one
// (a Batch) the puts wait, reads see them, and the outermost batch's commit
// saves them all in one save, one transaction: an operation lands whole or not
// at all, whenever the game is killed. A keyed map is stored as a copy, so a
// change of the map in memory reaches the store only with the next put of it.
// Each save is written to the run trace once it is done (utils::RunTrace), under
// the outermost batch's operation ("put" for a put outside one).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Value.h"

namespace com::quillmoth::manager {

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  // The value under the key (a waiting put first), or undefined.
  virtual host::Value get(const std::string& key) const;
  virtual bool has(const std::string& key) const;
  virtual void put(const std::string& key, const host::Value& value);

  // One operation's puts. Batches nest; only the outermost commit saves. An
  // outermost batch that ends without commit (an error part-way) drops its
  // puts, so nothing of it reaches the store.
  class Batch {
   public:
    // `operation` names the batch in the run trace; a nested batch's name is not used.
    Batch(PlayerStore& store, std::string operation);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void commit();

   private:
    PlayerStore& mStore;
    bool mDone = false;
  };

 protected:
  // Writes the entries to the store in one save.
  virtual void save(const std::vector<std::pair<std::string, host::Value>>& entries);

 private:
  int mDepth = 0;
  std::string mOperation;
  std::vector<std::pair<std::string, host::Value>> mWaiting;
};

}  // namespace com::quillmoth::manager
