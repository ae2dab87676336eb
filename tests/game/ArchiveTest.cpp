/*
 * Follows the configuration from zip bytes to usable tables: readArchive unpacks the entries,
 * tableName picks those that are tables, registering parses them into XmlTables, and BaseConfig
 * reads them through its lookup. The first test does this with the built archive, the others with
 * small ones made in memory. BaseConfig is one shared instance, so the first test resets it before
 * and after use.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "com/quillmoth/userData/EnemyFormationData.h"
#include "host/utils/ByteArray.h"
#include "support/GameScreen.h"
#include "zipkit/zip/ZipReader.h"

namespace {

using testsupport::archiveOf;

using com::quillmoth::data::BaseConfig;
using com::quillmoth::data::ConfigArchive;
using com::quillmoth::data::ConfigArchiveError;
using com::quillmoth::data::XmlTables;

// The length comes from the view, so zero bytes inside zip data do not cut it short.
host::Ref<host::utils::ByteArray> bytesOf(std::string_view text) {
  return host::make<host::utils::ByteArray>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(ConfigArchiveFile, TheBuiltArchiveHoldsEveryTableAndLevel) {
  std::ifstream in(HK_CONFIG_ARCHIVE, std::ios::binary);
  ASSERT_TRUE(in) << HK_CONFIG_ARCHIVE;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto files = ConfigArchive::readArchive(*bytesOf(raw));

  std::set<std::string> names;
  for (const auto& f : files) {
    // Entries that are not tables give no name and are left out.
    if (auto name = ConfigArchive::tableName(f.filename)) names.insert(*name);
  }
  for (const char* table : {"levelchapter", "levelconfig", "shop", "skill_otc", "soldier",
                            "newmonster", "npc", "task"}) {
    EXPECT_TRUE(names.count(table)) << table;
  }
  for (int level = 1; level <= 105; ++level) {
    EXPECT_TRUE(names.count("mission" + std::to_string(level) + "_1")) << level;
  }
  // Together with the loop this fixes the last level at 105, the same number as the chapter nodes
  // below.
  EXPECT_FALSE(names.count("mission106_1"));

  XmlTables tables;
  ConfigArchive::registerFiles(files, tables);
  BaseConfig::resetForTests();
  auto& config = BaseConfig::get();
  config.init(tables.lookup());
  EXPECT_EQ(config.chapterCollection->dict()->size(), 7u);
  EXPECT_EQ(config.chapterNodeCollection->dict()->size(), 105u);
  EXPECT_EQ(config.chapterNodeCollection->dict()->count(106), 0u);
  EXPECT_EQ(config.skillCollection->getListByType(8).size(), 10u);
  ASSERT_TRUE(config.soliderCollection->getItemById(1));

  com::quillmoth::userData::EnemyFormationData waves;
  waves.formatXml(tables.getXml("mission1_1"));
  // Must stop the test on null, since the next line dereferences the wave.
  ASSERT_NE(waves.getWave(0), nullptr);
  EXPECT_FALSE(waves.getWave(0)->empty());
  BaseConfig::resetForTests();
}

TEST(ConfigArchiveFile, AnArchiveThatCannotBeReadIsAnError) {
  auto good = archiveOf({{"tables/shop.xml", "<shop><g itemid='1'/></shop>"},
                         {"levels/mission1_1.xml", "<m><w id='1'/></m>"}});
  // Cutting a valid archive after 40 bytes gives a damaged file that still starts like a real one.
  std::string whole(good->bytes().begin(), good->bytes().end());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut in the first entry", whole.substr(0, 40)},
      {"not an archive", "this is not a zip archive at all"},
      {"one byte", "P"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(ConfigArchive::readArchive(*bytesOf(c.bytes)), ConfigArchiveError) << c.name;
  }
  // The uncut archive reads fine, so the errors above come from the damaged bytes.
  EXPECT_EQ(ConfigArchive::readArchive(*good).size(), 2u);
}

TEST(ConfigArchiveFile, AnEntryThatDoesNotParseIsNamed) {
  // The second table leaves its k element open and cannot be parsed; the text file is passed over
  // without an error.
  auto zip = archiveOf({{"tables/shop.xml", "<shop/>"},
                        {"readme.txt", "skipped"},
                        {"tables/task.xml", "<task><k id='1'></task>"}});
  XmlTables tables;
  try {
    ConfigArchive::registerArchive(*zip, tables);
    FAIL() << "no error";
  } catch (const ConfigArchiveError& e) {
    // The error has to name the entry, so that a bad table can be found among many.
    EXPECT_NE(e.message().find("tables/task.xml"), std::string::npos) << e.message();
  }
  // The table registered before the bad one stays, so a failed call can leave the set partly
  // filled.
  EXPECT_EQ(tables.names(), std::vector<std::string>{"shop"});
}

}  // namespace
