// The persistent local shared object: a map of values (`data`) that a flush writes to the
// device and the next run reads back with the values' types (ObjectEncoding.h).
//
// Each store is one SQLite database, "<data folder><path>/<name>.db". The data folder is the
// app's --data-dir, else $XDG_DATA_HOME/puzzlebattle, else ~/.local/share/puzzlebattle; the
// folders are made on first use. A flush is one transaction (write-ahead log,
// synchronous=FULL) that replaces the stored contents with `data`: once flush has returned,
// the contents survive a crash or power loss at any moment, and a crash during the write
// leaves the previous contents.
//
// A file that is no database, fails SQLite's quick check or holds contents that cannot be
// decoded is renamed aside, with its journal files, under a date-time suffix; a trace line
// names it and the fault, and the store starts empty. A file that cannot be read is never
// renamed or overwritten: like a folder that cannot be made or written, it leaves the store
// closed. A closed store keeps its `data` in memory and tries to open the file again at each
// flush, which throws an Error naming the file and the cause while that fails; once the file
// opens, the values it holds that `data` lacks are taken in and the flush goes ahead.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/PlainObject.h"
#include "host/events/EventDispatcher.h"

namespace host::net {

struct SharedObjectFlushStatus {
  static constexpr std::string_view FLUSHED = "flushed";
  static constexpr std::string_view PENDING = "pending";
};

class SharedObject : public events::EventDispatcher {
 public:
  // The codes of the "netStatus" event that ends a pending flush.
  static constexpr std::string_view FLUSH_SUCCESS = "SharedObject.Flush.Success";
  static constexpr std::string_view FLUSH_FAILED = "SharedObject.Flush.Failed";

  // The store of that name and path, opened on the first call and the same object for the
  // rest of the run. Names and paths are made of segments of letters, digits, "_", "-" and
  // "." separated by "/" (a path starts with "/"); "." and ".." segments are refused, so a
  // store never leaves the data folder. A refused name or path throws an Error; a store that
  // cannot be opened is still returned (see above). `secure` is accepted and has no effect.
  static Ref<SharedObject> getLocal(std::string_view name, std::string_view localPath = "/",
                                    bool secure = false);

  static const ClassInfo& staticClassInfo();
  const ClassInfo& classInfo() const override;

  // The live map: what it holds at a flush is what the next run finds.
  const Ref<PlainObject>& data() const { return mData; }
  // Writes `data` now and answers "flushed"; throws an Error naming the file and the cause
  // when it cannot be written (the values stay in `data`). `minDiskSpace` is ignored: the
  // store asks for no space in advance.
  std::string flush(int32_t minDiskSpace = 0);

  // internal:
  // The database file.
  const std::string& filePath() const { return mFile; }
  // Whether the database is open.
  bool isOpen() const { return mDb != nullptr; }
  // The folder stores live in; empty restores the default. Stores opened before keep theirs.
  static void setDataFolder(std::string folder);
  static std::string dataFolder();
  // The default folder, by the desktop's conventions: $XDG_DATA_HOME/puzzlebattle (an absolute
  // XDG_DATA_HOME only), else .local/share/puzzlebattle in the user's home folder.
  static std::string defaultDataFolder();
  // The next flush of any store answers "pending" without writing; finishPendingFlush then
  // sends "netStatus" with `code` ("SharedObject.Flush.Success" or "…Failed").
  static void answerNextFlushPendingForTests(std::string code);
  void finishPendingFlushForTests();
  // Closes every store and forgets them; the default data folder; no pending answer.
  static void resetForTests();

  SharedObject(std::string file, std::string folder);  // use getLocal
  ~SharedObject() override;

 private:
  struct Database;
  // Opens the database and reads its contents into `data` (keeping values already there);
  // on failure records why in mOpenError.
  void open();
  void write();

  std::string mFile;
  std::string mFolder;
  Ref<PlainObject> mData;
  std::unique_ptr<Database> mDb;
  std::string mOpenError;
  std::optional<std::string> mPendingCode;
};

}  // namespace host::net
