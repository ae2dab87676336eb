/*
 * Keeps maps of values on disk, one SQLite database each, and hands out one object per file path.
 * getLocal checks the name, builds the path and registers the store, then open reads the stored
 * row into the live map. Unless a pending answer waits, flush encodes that map and replaces the
 * row, opening the database first if it is closed. Faults found while opening travel as OpenFault
 * and end as a cause in mOpenError, whereas a failed write throws Error. The folder setting, the
 * map of stores and the pending answer are shared by the whole process.
 */
#include "host/net/SharedObject.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Error.h"
#include "host/core/Trace.h"
#include "host/events/NetStatusEvent.h"
#include "host/runtime/StartTimes.h"
#include "host/utils/DroppedValues.h"
#include "host/utils/ObjectEncoding.h"

namespace fs = std::filesystem;

namespace host::net {

namespace {

// The stored contents: one row holding `data` in the object format, so that references shared
// between keys stay shared.
constexpr int kFormat = 1;
// The CHECK on id allows a single row, which write replaces under id 1 and open selects by the
// same id.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS contents ("
    "id INTEGER PRIMARY KEY CHECK (id = 1), format INTEGER NOT NULL, data BLOB NOT NULL)";
// SQLite finds these files by the database's name plus the suffix, so they have to be renamed
// together with it.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// A function-local static is built on first use, so the setting works even when it is called
// during another file's static initialization.
std::string& folderSetting() {
  static std::string folder;
  return folder;
}

// Keyed by the full file path, data folder included, so the same name under another data folder is
// another store.
std::map<std::string, Ref<SharedObject>>& openStores() {
  static std::map<std::string, Ref<SharedObject>> stores;
  return stores;
}

std::optional<std::string>& pendingAnswer() {
  static std::optional<std::string> code;
  return code;
}

// Walks the text from slash to slash, and the clamp to size() turns "not found" into the end of
// the text. "a/b" gives the segments 0-1 and 2-3 and passes; "a/" leaves an empty last segment and
// is refused, as are a leading or a double slash.
bool validSegments(std::string_view text) {
  if (text.empty()) return false;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find('/', start), text.size());
    const std::string_view segment = text.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
      if (!ok) return false;
    }
    if (end == text.size()) return true;
    start = end + 1;
  }
}

// An empty HOME counts as unset. The user database is asked next, and the working folder is the
// last resort, so the result is never empty through a missing HOME alone.
std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

// Raised while opening: `broken` when the file itself is at fault (it is set aside), otherwise
// the store stays closed and the file untouched.
struct OpenFault {
  bool broken;
  std::string cause;
};

bool isBrokenCode(int rc) {
  // Extended result codes carry the primary code in their low byte: 267 & 0xFF is 11,
  // SQLITE_CORRUPT. Other codes, such as a locked or full database, do not blame the file, so open
  // leaves it in place.
  const int primary = rc & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void check(sqlite3* db, int rc, std::string_view what) {
  // A step that yields a row or finishes is a success as well, which lets this serve sqlite3_step
  // and sqlite3_exec alike.
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
  throw OpenFault{isBrokenCode(rc), std::string(what) + ": " + sqlite3_errmsg(db)};
}

// Owns a prepared statement.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql, std::string_view what) {
    const int rc = sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr);
    if (rc != SQLITE_OK) {
      // The destructor does not run when a constructor throws, so the statement is finalized here.
      sqlite3_finalize(mStmt);
      mStmt = nullptr;
      throw OpenFault{isBrokenCode(rc), std::string(what) + ": " + sqlite3_errmsg(db)};
    }
  }
  ~Statement() { sqlite3_finalize(mStmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return mStmt; }

 private:
  sqlite3_stmt* mStmt = nullptr;
};

std::string timeSuffix() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // The text takes 24 characters and its terminator, which fits the 32 bytes. It has no colons or
  // slashes, so it can end a file name.
  std::strftime(text, sizeof text, ".broken-%Y%m%dT%H%M%SZ", &utc);
  return text;
}

}  // namespace

// Defined here so that the header needs no SQLite types. sqlite3_open_v2 usually sets the handle
// even when it fails, so the destructor closes it in that case too, and closing null does nothing.
struct SharedObject::Database {
  sqlite3* db = nullptr;
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { sqlite3_close_v2(db); }
};

Ref<SharedObject> SharedObject::getLocal(std::string_view name, std::string_view localPath,
                                         bool /*secure*/) {
  const runtime::StartStep step("store", name);
  // The root path "/" has no segments and is accepted by itself; for other paths the leading slash
  // is cut off before the segments are checked.
  const bool pathOk = localPath == "/" || (localPath.size() > 1 && localPath.front() == '/' &&
                                           validSegments(localPath.substr(1)));
  if (!validSegments(name) || !pathOk) {
    throw Error("Cannot open the shared object \"" + std::string(name) + "\" at \"" +
                std::string(localPath) +
                "\": names and paths are segments of letters, digits, \"_\", \"-\" and \".\", "
                "without \".\" or \"..\" segments.");
  }
  // With data folder D, name "x" at "/a" gives D/a/x.db. The name may hold slashes too, so "a/x"
  // at "/" gives the same file and therefore the same store.
  std::string file = dataFolder();
  if (localPath != "/") file += localPath;
  file += "/" + std::string(name) + ".db";
  auto& stores = openStores();
  if (auto found = stores.find(file); found != stores.end()) return found->second;
  // The folder is taken from the finished file path rather than from localPath, because a name
  // with slashes adds folders of its own.
  auto store = make<SharedObject>(file, fs::path(file).parent_path().string());
  // The store is registered before it is opened and stays registered when opening fails. Later
  // calls return it without another attempt; write makes the next one.
  stores.emplace(file, store);
  store->open();
  return store;
}

SharedObject::SharedObject(std::string file, std::string folder)
    : mFile(std::move(file)), mFolder(std::move(folder)), mData(make<PlainObject>()) {}

// Defaulted here, where Database is a complete type, as the unique_ptr needs it to delete one.
SharedObject::~SharedObject() = default;

const ClassInfo& SharedObject::staticClassInfo() {
  static const ClassInfo info("host.net::SharedObject", &EventDispatcher::staticClassInfo(),
                              ClassKind::Sealed,
                              [](PropertyTable& t) { t.add("data", &SharedObject::data); });
  return info;
}
const ClassInfo& SharedObject::classInfo() const { return staticClassInfo(); }

void SharedObject::open() {
  mOpenError.clear();
  std::error_code ec;
  fs::create_directories(mFolder, ec);
  if (ec || !fs::is_directory(mFolder, ec)) {
    mOpenError = "cannot make the folder " + mFolder + ": " +
                 (ec ? ec.message() : std::string("a file of that name is in the way"));
    return;
  }
  // A file we cannot read might be a good store we are not allowed to see: never replace it.
  if (fs::exists(mFile, ec)) {
    // Opening the file read-only tests permission before SQLite touches it. A refusal ends here
    // with the cause, so such a file never reaches the code that sets files aside.
    const int fd = ::open(mFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      mOpenError = "cannot read it: " + std::string(std::strerror(errno));
      return;
    }
    ::close(fd);
  }

  // The first pass may set a broken file aside, and the second then creates a new one. A fault in
  // the second pass is final, so at most one file is renamed per call.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = std::make_unique<Database>();
    try {
      int rc = sqlite3_open_v2(mFile.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
      check(db->db, rc, "cannot open it");
      // Set before the first statement, so that a lock held by another connection is waited for up
      // to two seconds instead of failing at once.
      sqlite3_busy_timeout(db->db, 2000);
      check(db->db, sqlite3_exec(db->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr),
            "cannot use its journal");
      check(db->db, sqlite3_exec(db->db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr),
            "cannot set it up");
      {
        // The inner block finalizes the statement before the table is made. A healthy database
        // answers with the single row "ok"; otherwise the first row describes a problem and
        // becomes part of the cause.
        Statement quick(db->db, "PRAGMA quick_check", "cannot check it");
        rc = sqlite3_step(quick.get());
        check(db->db, rc, "cannot check it");
        const auto* answer = rc == SQLITE_ROW ? sqlite3_column_text(quick.get(), 0) : nullptr;
        const std::string verdict = answer ? reinterpret_cast<const char*>(answer) : "";
        if (verdict != "ok") throw OpenFault{true, "it fails the quick check (" + verdict + ")"};
      }
      check(db->db, sqlite3_exec(db->db, kSchema, nullptr, nullptr, nullptr),
            "cannot make its table");
      Ref<PlainObject> stored;
      {
        Statement select(db->db, "SELECT format, data FROM contents WHERE id = 1",
                         "cannot read it");
        rc = sqlite3_step(select.get());
        check(db->db, rc, "cannot read it");
        // A new database has no row: `stored` then stays null and the live map is left as it is.
        if (rc == SQLITE_ROW) {
          const int format = sqlite3_column_int(select.get(), 0);
          // Another format number counts as a broken file, so changing kFormat without reading the
          // earlier format here would set existing stores aside.
          if (format != kFormat) {
            throw OpenFault{true, "its contents have the unknown format " + std::to_string(format)};
          }
          const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(select.get(), 1));
          const auto size = static_cast<size_t>(sqlite3_column_bytes(select.get(), 1));
          size_t consumed = 0;
          Value contents;
          try {
            // The blob belongs to the statement and is valid only until it is stepped or
            // finalized, so it is decoded inside this block.
            contents = utils::ObjectEncoding::read(std::span<const uint8_t>(blob, size), consumed);
          } catch (const Error& e) {
            throw OpenFault{true, "its contents cannot be decoded (" + e.message() + ")"};
          }
          stored = contents.as<PlainObject>();
          // Bytes left over after the first value are refused as well: the row has to be exactly
          // one map.
          if (!stored || consumed != size) {
            stored = nullptr;
            utils::DroppedValues().drop(contents);  // it may hold itself
            throw OpenFault{true, "its contents are not one map of values"};
          }
        }
      }
      // Values written while the store was closed win over the stored ones.
      if (stored) {
        // The current entries are copied out before the map is emptied, then laid over the stored
        // ones. With a=1 in memory and a=5, b=2 stored, the result is a=1, b=2.
        std::vector<std::pair<std::string, Value>> current;
        for (const std::string& key : mData->keys()) current.emplace_back(key, mData->get(key));
        for (const auto& entry : current) mData->remove(entry.first);
        for (const std::string& key : stored->keys()) mData->set(key, stored->get(key));
        for (const auto& [key, value] : current) mData->set(key, value);
      }
      // mDb is set only after each step has succeeded, so isOpen means that the contents have been
      // read and merged too.
      mDb = std::move(db);
      return;
    } catch (const OpenFault& fault) {
      // The connection is closed before the file is renamed; the statements were already finalized
      // as the exception left their blocks.
      db.reset();
      if (!fault.broken || attempt > 0) {
        mOpenError = fault.cause;
        return;
      }
      // Set the file aside with its journals and start afresh.
      std::string aside = mFile + timeSuffix();
      // Two files set aside within one second would get the same name, so a counter is added until
      // the name is free.
      for (int n = 1; fs::exists(aside, ec); ++n)
        aside = mFile + timeSuffix() + "-" + std::to_string(n);
      fs::rename(mFile, aside, ec);
      if (ec) {
        mOpenError = fault.cause + "; it cannot be set aside: " + ec.message();
        return;
      }
      // A journal left behind would lie beside the new database under its name. The moved ones
      // keep the pairing with the file set aside.
      for (const char* suffix : kJournalSuffixes) {
        if (fs::exists(mFile + suffix, ec)) fs::rename(mFile + suffix, aside + suffix, ec);
      }
      traceLine("SharedObject: " + mFile + " was set aside as " + aside + ": " + fault.cause);
    }
  }
}

void SharedObject::write() {
  if (!mDb) {
    // This has to come before the encoding: open merges the stored values into mData, and the blob
    // below must include them or the write would lose them.
    open();
    if (!mDb) throw Error("Cannot write the shared object " + mFile + ": " + mOpenError);
  }
  std::vector<uint8_t> blob;
  utils::ObjectEncoding::write(Value(mData), blob);
  sqlite3* db = mDb->db;
  // Reads the message before the rollback, which would replace it. It always throws, so nothing
  // after a call to it runs.
  auto fail = [&](bool inTransaction) {
    const std::string cause = sqlite3_errmsg(db);
    if (inTransaction) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Error("Cannot write the shared object " + mFile + ": " + cause);
  };
  // IMMEDIATE takes the write lock at the start, so a competing writer shows up here, where there
  // is no transaction to roll back yet.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail(false);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO contents (id, format, data) VALUES (1, ?, ?)",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    fail(true);
  }
  sqlite3_bind_int(stmt, 1, kFormat);
  // SQLITE_STATIC means SQLite makes no copy, so `blob` must stay unchanged until the statement is
  // finalized.
  sqlite3_bind_blob64(stmt, 2, blob.data(), blob.size(), SQLITE_STATIC);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) fail(true);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(true);
}

std::string SharedObject::flush(int32_t /*minDiskSpace*/) {
  // The prepared answer is used up by the first flush that comes, whichever store it belongs to,
  // and moves into that store.
  if (auto& answer = pendingAnswer()) {
    mPendingCode = std::move(*answer);
    answer.reset();
    return std::string(SharedObjectFlushStatus::PENDING);
  }
  write();
  return std::string(SharedObjectFlushStatus::FLUSHED);
}

void SharedObject::setDataFolder(std::string folder) { folderSetting() = std::move(folder); }

std::string SharedObject::dataFolder() {
  return folderSetting().empty() ? defaultDataFolder() : folderSetting();
}

std::string SharedObject::defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the base directory convention asks.
  const std::string base = xdg && *xdg == '/' ? std::string(xdg) : homeFolder() + "/.local/share";
  return base + "/puzzlebattle";
}

void SharedObject::answerNextFlushPendingForTests(std::string code) {
  pendingAnswer() = std::move(code);
}

void SharedObject::finishPendingFlushForTests() {
  if (!mPendingCode) return;
  std::string code = std::move(*mPendingCode);
  // Cleared before the event goes out, so a listener may flush again and receive a new pending
  // code.
  mPendingCode.reset();
  // Only the success code writes, and a failed write turns it into the failure code. Other codes
  // are sent as given, with level "error" and no write.
  if (code == FLUSH_SUCCESS) {
    try {
      write();
    } catch (const Error&) {
      code = FLUSH_FAILED;
    }
  }
  auto info = make<PlainObject>();
  info->set("code", code);
  info->set("level", code == FLUSH_SUCCESS ? "status" : "error");
  dispatchEvent(make<events::NetStatusEvent>(std::string(events::NetStatusEvent::NET_STATUS), false,
                                             false, info));
}

void SharedObject::resetForTests() {
  openStores().clear();
  folderSetting().clear();
  pendingAnswer().reset();
}

}  // namespace host::net
