/*
 * Writes values to a SQLite store in a temporary folder and reads them back as a later run would,
 * then tries folders that cannot be made, damaged files and flushes that end late. Open stores and
 * the data folder are static state of the class: getLocal hands back the store already open under
 * a name, so a test has to reset before it can see what is really in the file. The folder is set
 * again after a reset and before getLocal.
 */
#include "host/net/SharedObject.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "host/core/Array.h"
#include "host/core/Function.h"
#include "host/core/Trace.h"
#include "host/events/NetStatusEvent.h"
#include "host/utils/ByteArray.h"
#include "support/TempFolder.h"

namespace host::net {
namespace {

namespace fs = std::filesystem;

class SharedObjectTest : public ::testing::Test {
 protected:
  SharedObjectTest() {
    SharedObject::resetForTests();
    SharedObject::setDataFolder(folder.path());
  }
  // The body runs before the members are destroyed, so the stores are let go of while their folder
  // still exists.
  ~SharedObjectTest() override { SharedObject::resetForTests(); }

  // The store as the next run sees it.
  Ref<SharedObject> reopen(std::string_view name = "LSODB") {
    // Without the reset getLocal would return the object still in memory, and a test would compare
    // values with themselves.
    SharedObject::resetForTests();
    SharedObject::setDataFolder(folder.path());
    return SharedObject::getLocal(name, "/");
  }

  // Files of the data folder whose name starts with `prefix`.
  std::vector<std::string> filesStartingWith(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }

  testsupport::TempFolder folder;
};

// The one default folder, used by the stores and by the app when no folder is named.
TEST(SharedObjectFolder, TheDefaultFollowsTheDesktopsConventions) {
  // XDG_DATA_HOME counts when it is an absolute path; unset or relative, the folder goes under
  // .local/share in HOME.
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data/x", "/home/p", "/data/x/puzzlebattle"},
      {nullptr, "/home/p", "/home/p/.local/share/puzzlebattle"},
      {"", "/home/p", "/home/p/.local/share/puzzlebattle"},
      {"relative/x", "/home/p", "/home/p/.local/share/puzzlebattle"},
  };
  // Copies the value, since the pointer from getenv may not survive the setenv calls that follow.
  auto saved = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  auto put = [](const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  for (const Case& c : cases) {
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(SharedObject::defaultDataFolder(), c.folder) << (c.xdg ? c.xdg : "unset");
    SharedObject::setDataFolder("");
    EXPECT_EQ(SharedObject::dataFolder(), c.folder);
  }
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

TEST_F(SharedObjectTest, EveryTypeSurvivesARestart) {
  auto store = SharedObject::getLocal("LSODB", "/");
  EXPECT_EQ(store, SharedObject::getLocal("LSODB", "/"));
  // Stored twice, under "list" and inside the map, to show below that both places still lead to
  // one array after the restart.
  auto shared = Array::of({Value(1), Value("a")});
  auto map = make<PlainObject>();
  // "b" goes in before "a": keys must come back in the order they were set, not sorted.
  map->set("b", 2.5);
  map->set("a", shared);
  const auto data = store->data();
  data->set("undefined", Value());
  data->set("null", nullptr);
  data->set("flag", true);
  data->set("int", 5);
  // Too large for a signed 32-bit int, so it must stay uint. Likewise 600.0 is whole yet must
  // return as a number, and the digits in the string must stay text.
  data->set("uint", 3000000000u);
  data->set("number", 600.0);
  data->set("text", "20261217");
  data->set("list", shared);
  data->set("map", map);
  data->set("bytes", make<utils::ByteArray>(std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(store->flush(), "flushed");
  EXPECT_TRUE(fs::exists(folder / "LSODB.db"));

  const auto back = reopen()->data();
  EXPECT_EQ(back->keys(), data->keys());
  for (const char* key : {"undefined", "null", "flag", "int", "uint", "number", "text"}) {
    // The types are compared on their own, so 600.0 coming back as an int fails whatever
    // strictEquals makes of the two.
    EXPECT_EQ(back->get(key).type(), data->get(key).type()) << key;
    EXPECT_TRUE(strictEquals(back->get(key), data->get(key))) << key;
  }
  auto backMap = back->get("map").as<PlainObject>();
  ASSERT_TRUE(backMap);
  EXPECT_EQ(backMap->keys(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(backMap->get("a").objectPointer(), back->get("list").objectPointer());
  EXPECT_EQ(back->get("list").as<Array>()->join(), "1,a");
  EXPECT_EQ(back->get("bytes").as<utils::ByteArray>()->length(), 2u);
}

TEST_F(SharedObjectTest, NamesAndPathsThatCouldLeaveTheFolderAreRefused) {
  // A step up is refused in the name and in the path, and so are an absolute name, a space, a
  // semicolon and a doubled slash.
  const std::pair<const char*, const char*> bad[] = {
      {"../LSODB", "/"}, {"a/../../b", "/"}, {"", "/"},        {"/abs", "/"},
      {"a b", "/"},      {"a;b", "/"},       {"LSODB", "/.."}, {"LSODB", "../x"},
      {"LSODB", ""},     {"x", "/a//b"},     {"..", "/"}};
  for (const auto& [name, path] : bad) {
    EXPECT_THROW(SharedObject::getLocal(name, path), Error) << name << " at " << path;
  }
  // Single dots and slashes inside a name are fine: path, name and ".db" join to
  // saves/game.v1/state.db, and the folders between are made.
  auto nested = SharedObject::getLocal("game.v1/state", "/saves");
  EXPECT_EQ(nested->filePath(), folder / "saves/game.v1/state.db");
  EXPECT_TRUE(nested->isOpen());
}

TEST_F(SharedObjectTest, AFolderThatCannotBeMadeKeepsValuesInMemoryUntilItCan) {
  // A plain file where the folder should be makes creating it fail. getLocal still returns a
  // store, not open, that keeps values in memory; the failure shows when flush throws.
  std::ofstream(folder / "blocked") << "a file";
  SharedObject::setDataFolder(folder / "blocked");
  auto store = SharedObject::getLocal("LSODB", "/");
  EXPECT_FALSE(store->isOpen());
  store->data()->set("token", 5);
  try {
    store->flush();
    FAIL() << "a flush into a file reported success";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find(folder / "blocked/LSODB.db"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("cannot make the folder"), std::string::npos) << e.message();
  }
  EXPECT_TRUE(strictEquals(store->data()->get("token"), Value(5)));

  // The way clears; the next flush opens the store, keeps what it held and writes both.
  fs::remove(folder / "blocked");
  {
    // Forgets the store that failed, so that the same name now opens a file; it is given diamond
    // 30 and token 1.
    SharedObject::resetForTests();
    SharedObject::setDataFolder(folder / "blocked");
    auto earlier = SharedObject::getLocal("LSODB", "/");
    earlier->data()->set("diamond", 30);
    earlier->data()->set("token", 1);
    earlier->flush();
  }
  SharedObject::resetForTests();
  fs::rename(folder / "blocked", folder / "moved");
  std::ofstream(folder / "blocked") << "a file";
  SharedObject::setDataFolder(folder / "blocked");
  store = SharedObject::getLocal("LSODB", "/");
  store->data()->set("token", 4);
  EXPECT_THROW(store->flush(), Error);
  fs::remove(folder / "blocked");
  fs::rename(folder / "moved", folder / "blocked");
  // The file's diamond 30 was not in memory and is taken in; token is 4 in memory and 1 in the
  // file, and memory wins.
  EXPECT_EQ(store->flush(), "flushed");
  EXPECT_TRUE(strictEquals(store->data()->get("diamond"), Value(30)));
  EXPECT_TRUE(strictEquals(store->data()->get("token"), Value(4)));
}

TEST_F(SharedObjectTest, AStorePathTakenByAFolderIsLeftAlone) {
  // A folder with the store's own file name is not a damaged store, so it is neither replaced nor
  // renamed.
  fs::create_directories(folder / "LSODB.db/inside");
  auto store = SharedObject::getLocal("LSODB", "/");
  EXPECT_FALSE(store->isOpen());
  EXPECT_THROW(store->flush(), Error);
  EXPECT_TRUE(fs::is_directory(folder / "LSODB.db/inside"));
  EXPECT_TRUE(filesStartingWith("LSODB.db.broken").empty());
}

// Writes the row of contents straight into a store file.
void writeContents(const std::string& file, int format, const std::vector<uint8_t>& blob) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // UPDATE changes an existing row and adds none, so the store must have been flushed before its
  // file comes here.
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE contents SET format = ?, data = ? WHERE id = 1", -1,
                               &stmt, nullptr),
            SQLITE_OK);
  sqlite3_bind_int(stmt, 1, format);
  sqlite3_bind_blob(stmt, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(SharedObjectTest, ABrokenFileIsSetAsideWithATraceAndANewStoreStarts) {
  std::mt19937 random(21);
  struct Damage {
    const char* name;
    std::function<void(const std::string& file)> apply;
    const char* fault;
  };
  const std::vector<Damage> damages = {
      {"random bytes",
       [&](const std::string& file) {
         std::ofstream out(file, std::ios::binary | std::ios::trunc);
         for (int i = 0; i < 5000; ++i) out.put(static_cast<char>(random()));
       },
       "file is not a database"},
      {"truncated", [](const std::string& file) { fs::resize_file(file, fs::file_size(file) / 3); },
       ""},
      {"undecodable value",
       [](const std::string& file) {
         // Format 1 is accepted, so reading gets as far as 0x42, the 66 of the expected fault.
         writeContents(file, 1, {0x09, 1, 1, 'k', 0x42});
       },
       "unknown tag 66"},
      {"unknown format",
       [](const std::string& file) {
         writeContents(file, 7, {0x09, 0});
       },
       "unknown format 7"},
      // A list holding itself instead of a map: let go of with the file (the sanitizer run's leak
      // checker sees it otherwise).
      {"a list holding itself",
       [](const std::string& file) {
         writeContents(file, 1, {0x08, 2, 0x0B, 0, 0x01});
       },
       "not one map of values"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    // Clears the last round's store and its set-aside copies, so the copy found below belongs to
    // this damage.
    for (const std::string& name : filesStartingWith("LSODB")) fs::remove(folder / name);
    {
      auto store = reopen();
      for (int i = 0; i < 400; ++i)
        store->data()->set("key" + std::to_string(i), "v" + std::to_string(i));
      store->flush();
    }
    SharedObject::resetForTests();  // closed: the write-ahead log is folded into the file
    damage.apply(folder / "LSODB.db");

    // Must be in place before the store opens, because that is when the trace is written.
    TraceCapture trace;
    auto store = reopen();
    EXPECT_TRUE(store->isOpen());
    EXPECT_EQ(store->data()->size(), 0u);
    const auto aside = filesStartingWith("LSODB.db.broken-");
    ASSERT_FALSE(aside.empty());
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_NE(trace.lines()[0].find(folder / aside.front()), std::string::npos);
    EXPECT_NE(trace.lines()[0].find(damage.fault), std::string::npos) << trace.lines()[0];
    store->data()->set("fresh", true);
    EXPECT_EQ(store->flush(), "flushed");
    EXPECT_TRUE(reopen()->data()->get("fresh").toBoolean());
  }
}

TEST_F(SharedObjectTest, APendingFlushEndsWithTheChosenStatus) {
  for (std::string_view code : {SharedObject::FLUSH_SUCCESS, SharedObject::FLUSH_FAILED}) {
    auto store = reopen();
    // The status itself is the key, so the second round does not find the value that the first one
    // wrote.
    store->data()->set(code, true);
    std::vector<std::string> codes;
    store->addEventListener(events::NetStatusEvent::NET_STATUS,
                            Function([&](events::NetStatusEvent* e) {
                              codes.push_back(e->info()->get("code").toString());
                            }));
    SharedObject::answerNextFlushPendingForTests(std::string(code));
    EXPECT_EQ(store->flush(), "pending");
    EXPECT_TRUE(codes.empty());
    store->finishPendingFlushForTests();
    EXPECT_EQ(codes, std::vector<std::string>{std::string(code)});
    // Read from the file after a reset: a failed flush must have written nothing.
    const bool written = reopen()->data()->has(code);
    EXPECT_EQ(written, code == SharedObject::FLUSH_SUCCESS);
  }
}

}  // namespace
}  // namespace host::net
