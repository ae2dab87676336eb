/*
 * Runs small hand-written XML tables through the config code and checks the records that come
 * back. Files are registered by base name into an XmlTables, and BaseConfig::init then fills its
 * typed collections through that object's lookup, so registration has to come before init. The
 * fixture does both in its constructor. BaseConfig is shared by the whole process, so the tests
 * that use it reset it afterwards. The number and archive-name tests work on a collection or an
 * XmlTables of their own and need no reset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/ConfigArchive.h"
#include "host/core/Trace.h"

namespace {

using com::quillmoth::data::ArchiveFile;
using com::quillmoth::data::BaseConfig;
using com::quillmoth::data::ConfigArchive;
using com::quillmoth::data::ConfigArchiveError;
using com::quillmoth::data::XmlTables;

// Chapter 1 has lists of three, one and no entries; chapter 2 has only its key, so its other
// fields show what an absent attribute gives.
const char* kChapters = R"(<root>
  <c chapterid="1" chaptername="草原" stars15="1,2,2" stars30="3" stars45="" levelid="1,2"/>
  <c chapterid="2"/>
</root>)";

// Level 2 is listed twice, and the second record must win. Level 3 has no chapterid and a negative
// reward.
const char* kLevels = R"(<root>
  <l levelid="1" chapterid="1" onereward="1" tworeward="2" threereward="3" reward="9" levelname="第一关"/>
  <l levelid="2" chapterid="1" onereward="abc" tworeward="2.9" threereward="0x10" levelname="旧"/>
  <l levelid="2" chapterid="1" onereward="4" tworeward="5" threereward="6" levelname="新"/>
  <l levelid="3" threereward="-1"/>
</root>)";

// Items 2 and 1 share shoptype 1 and stand in reverse key order, so a list by type that merely
// followed the file would be noticed.
const char* kShop = R"(<root>
  <g itemid="2" itemtype="1" itemname="地雷" porpid="p1" pricetype="0" price="12.5" itemdesc="d" itemicon="3" shoptype="1" num="5"/>
  <g itemid="1" itemtype="2" shoptype="1" price="x"/>
  <g itemid="3" shoptype="2" num="-1"/>
</root>)";

// Skill 102 stands before 101 for the same reason: the list for type 8 has to start with 101.
const char* kSkills = R"(<root>
  <s skillid="102" skilltype="8" skilllevel="2" value="14" skillname="元素·紫" skillicon="8" upgradeprice="30" upgradeid="103" skilldesc="d" skillcd="1"/>
  <s skillid="101" skilltype="8" skilllevel="1" value="12"/>
  <s skillid="201" skilltype="7" skilllevel="1" value="100"/>
</root>)";

// Soldiers 4 and 3 share monkindid 4, with 4 listed first, yet the lookup by type must answer 3.
// Id 2 is left out on purpose for the missing-record test.
const char* kSoldiers = R"(<root>
  <m soliderid="1" animationfile="R1" solidername="小兵" hp="60" damage="5" walkspeed="40" damagerange="20"
     bulleticon="" footx="30" footy="70" chesty="30" hphigh="10" skillnum="0" monkindid="1" skillvaule="0"
     unlockneed="1" unlockprice="0" upgradeid="0" defense="0" attribute="0" attspeed="1" price="0" damagetype="1" chestx="0" skilldesc="描述"/>
  <m soliderid="4" animationfile="R4" monkindid="4" bulleticon="zd1"/>
  <m soliderid="3" animationfile="R3" monkindid="4"/>
</root>)";

// Three records but only two distinct levels, which separates the record count from the number of
// keys.
const char* kNewMonsters = R"(<root>
  <n levelid="2" soliderid="3"/><n levelid="5" soliderid="4"/><n levelid="5" soliderid="1"/>
</root>)";

// These records carry no id. Each msg is numbered by its position from 0, which is the key
// getItemById uses, and the levels are interleaved so that filtering by level has to keep file
// order.
const char* kTalk = R"(<root>
  <t level="1" npc="1" name="a" msg="m0"/><t level="2" npc="2" name="b" msg="m1"/>
  <t level="1" npc="1" name="a" msg="m2"/><t level="3" npc="3" name="c" msg="m3"/>
  <t level="1" npc="2" name="b" msg="m4"/><t level="3" npc="1" name="a" msg="m5"/>
  <t level="2" msg="m6"/><t level="2" msg="m7"/><t level="2" msg="m8"/>
  <t level="3" npc="2" name="b" msg="m9"/>
</root>)";

const char* kTasks = R"(<root>
  <k id="1" level="0" time="0" next="4" tasktype="2" object="-1" num="3" caiyu="20" reward="r"/>
</root>)";

struct Tables : ::testing::Test {
  Tables() {
    std::vector<ArchiveFile> files = {{"levelchapter.xml", kChapters},
                                      {"levelconfig.xml", kLevels},
                                      {"shop.xml", kShop},
                                      {"skill_otc.xml", kSkills},
                                      {"soldier.xml", kSoldiers},
                                      {"newmonster.xml", kNewMonsters},
                                      {"npc.xml", kTalk},
                                      {"task.xml", kTasks}};
    ConfigArchive::registerFiles(files, tables);
    BaseConfig::get().init(tables.lookup());
  }
  // Without this the filled tables would stay in the shared BaseConfig and reach whichever test
  // runs next.
  ~Tables() override { BaseConfig::resetForTests(); }
  XmlTables tables;
  // Bound before the constructor body runs, so it relies on get() handing out the same object
  // there when init is called.
  BaseConfig& config = BaseConfig::get();
};

TEST_F(Tables, RecordsTakeTheirAttributes) {
  auto c1 = config.chapterCollection->getItemById(1);
  ASSERT_TRUE(c1);
  EXPECT_EQ(c1->chapterName, "草原");
  EXPECT_EQ(c1->stars15, (std::vector<std::string>{"1", "2", "2"}));
  EXPECT_EQ(c1->stars30, (std::vector<std::string>{"3"}));
  EXPECT_EQ(c1->levelid, (std::vector<std::string>{"1", "2"}));

  auto s = config.soliderCollection->getItemById(1);
  ASSERT_TRUE(s);
  // Some fields are named differently from the attributes they read: sourceId comes from
  // animationfile, headY from hphigh and propId from porpid. The attribute spellings are the
  // tables' own and must match them exactly.
  EXPECT_EQ(s->sourceId, "R1");
  EXPECT_EQ(s->soliderName, "小兵");
  EXPECT_EQ(s->hp, 60);
  EXPECT_EQ(s->walkSpeed, 40);
  EXPECT_EQ(s->headY, 10);
  EXPECT_EQ(s->type, 1);
  EXPECT_EQ(s->skilldesc, "描述");

  auto g = config.shopCollection->getItemById(2);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->itemName, "地雷");
  EXPECT_EQ(g->propId, "p1");
  EXPECT_DOUBLE_EQ(g->price, 12.5);
  EXPECT_EQ(g->shopType, 1u);
  EXPECT_EQ(g->num, 5u);

  auto k = config.taskCollection->getItemById(1);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->next, 4);
  EXPECT_EQ(k->object, -1);
  EXPECT_EQ(k->caiyu, 20);
}

TEST_F(Tables, AbsentAndUnparsableNumbersReadAsTheRuntimeReadsThem) {
  auto c2 = config.chapterCollection->getItemById(2);
  ASSERT_TRUE(c2);
  EXPECT_EQ(c2->chapterName, "");
  EXPECT_EQ(c2->stars15, (std::vector<std::string>{""}));  // "" split at "," is one empty text

  // An int field whose attribute is absent reads 0, while a negative number keeps its sign.
  auto l3 = config.chapterNodeCollection->getItemById(3);
  EXPECT_EQ(l3->chapterId, 0);
  EXPECT_EQ(l3->threereward, -1);

  auto cheap = config.shopCollection->getItemById(1);
  EXPECT_TRUE(std::isnan(cheap->price));  // a Number field keeps NaN; the validator rejects it
  EXPECT_EQ(config.shopCollection->getItemById(3)->num, 4294967295u);  // uint of -1

  // A level replaced by a later record of the same key.
  auto l2 = config.chapterNodeCollection->getItemById(2);
  EXPECT_EQ(l2->levelName, "新");
  EXPECT_EQ(l2->onereward, 4);
}

// Fractions are cut toward zero, so "-2.9" gives -2 and not -3. Hexadecimal and exponent forms are
// understood, surrounding spaces are ignored, and text that is no finite number gives 0. Larger
// values wrap at 32 bits: 4294967297 is 2^32 + 1 and reads as 1.
TEST(TableNumbers, IntFieldsOfOddTexts) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"abc", 0}, {"2.9", 2},    {"-2.9", -2}, {"0x10", 16},    {" 7 ", 7},
               {"", 0},    {"1e3", 1000}, {"NaN", 0},   {"Infinity", 0}, {"4294967297", 1}};
  for (const auto& c : cases) {
    // The text is pasted raw into a double-quoted attribute, so a new case must not contain a
    // quote, "<" or "&".
    auto xml =
        host::XML::parse(std::string("<r><l levelid=\"1\" onereward=\"") + c.text + "\"/></r>");
    com::quillmoth::data::ChapterNodeCollection levels;
    levels.initData(xml);
    EXPECT_EQ(levels.getItemById(1)->onereward, c.value) << c.text;
  }
}

TEST_F(Tables, RewardByStar) {
  auto l1 = config.chapterNodeCollection->getItemById(1);
  // Indexed by star count. Level 1 pays 1, 2 and 3 for one to three stars; counts outside that
  // range, here 0 and 4, get the three-star reward. The separate reward="9" is never the answer.
  const int32_t expected[] = {3, 1, 2, 3, 3};
  for (int32_t star = 0; star <= 4; ++star) EXPECT_EQ(l1->getRewardByStar(star), expected[star]);
}

TEST_F(Tables, MissingRecordLogsAndAnswersNull) {
  host::TraceCapture capture;
  EXPECT_FALSE(config.chapterNodeCollection->getItemById(106));
  EXPECT_FALSE(config.skillCollection->getItemById(999));
  EXPECT_FALSE(config.soliderCollection->getItemById(2));
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{"error: 配置不存在：[object ChapterNodeCollection],id=106",
                                      "error: 配置不存在：[object SkillCollection],id=999",
                                      "error: 配置不存在：[object SoldierCollection],id=2"}));
  // Cleared so that the check below sees only the next lookup. Unlike getItemById, a search by
  // type and level that finds nothing logs nothing; type 8 has levels 1 and 2 only.
  capture.clear();
  EXPECT_FALSE(config.skillCollection->getSkillVoByTypeAndLevel(8, 3));
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(Tables, FurtherLookups) {
  EXPECT_EQ(config.skillCollection->getSkillVoByTypeAndLevel(8, 2)->skillId, 102);
  auto elementLevels = config.skillCollection->getListByType(8);
  ASSERT_EQ(elementLevels.size(), 2u);
  EXPECT_EQ(elementLevels[0]->skillId, 101);
  EXPECT_EQ(config.skillCollection->getItemById(102)->nextId, 103);

  auto tab1 = config.shopCollection->getShopItemListByType(1);
  ASSERT_EQ(tab1.size(), 2u);
  EXPECT_EQ(tab1[0]->itemId, 1);
  EXPECT_TRUE(config.shopCollection->getShopItemListByType(3).empty());

  EXPECT_EQ(config.soliderCollection->getItemByType(4)->soliderId, 3);
  EXPECT_FALSE(config.soliderCollection->getItemByType(10));

  EXPECT_EQ(config.newMonsterCollection->count, 3u);  // the repeated level still counts
  // Level 5 is listed for soldier 4 and then for soldier 1; the later record is the one found.
  EXPECT_EQ(config.newMonsterCollection->getItemById(5)->soliderid, 1);

  std::vector<std::string> level3;
  for (const auto& t : config.npcTalkCollection->getNpcItemListByLevel(3)) level3.push_back(t->msg);
  EXPECT_EQ(level3, (std::vector<std::string>{"m3", "m5", "m9"}));
  EXPECT_EQ(config.npcTalkCollection->getItemById(5)->msg, "m5");
}

TEST(TableFilters, FreshGreyAndGlowFiltersOnEveryCall) {
  auto& config = BaseConfig::get();
  auto grey = config.grayMatrixFilter();
  // The first filter is still held while the second is made, so the two addresses can't match
  // merely through reused memory.
  EXPECT_NE(grey.get(), config.grayMatrixFilter().get());
  // Fully desaturated: the red, green and blue rows are one and the same.
  const auto& m = grey->matrix();
  // Four rows of five numbers: red starts at 0, green at 5, blue at 10 and alpha at 15.
  ASSERT_EQ(m.size(), 20u);
  for (int column = 0; column < 5; ++column) {
    EXPECT_DOUBLE_EQ(m[column], m[5 + column]);
    EXPECT_DOUBLE_EQ(m[column], m[10 + column]);
  }
  // The three colour weights add up to 1, so a pixel that is already grey keeps its brightness.
  EXPECT_NEAR(m[0] + m[1] + m[2], 1.0, 1e-12);
  auto glow = config.glowFilter();
  EXPECT_NE(glow.get(), config.glowFilter().get());
  EXPECT_EQ(glow->mode(), "below");
  EXPECT_DOUBLE_EQ(glow->resolution(), 0.5);
  EXPECT_DOUBLE_EQ(glow->blurX(), 1);
  BaseConfig::resetForTests();
}

TEST(TablesMissing, AMissingTableParsesAsEmptyAndEveryLookupIsNull) {
  BaseConfig::resetForTests();
  XmlTables none;
  BaseConfig::get().init(none.lookup());
  auto& config = BaseConfig::get();
  // Captured only after init, so the single line counted at the end comes from the failed chapter
  // lookup. The empty shop list and the zero count are silent.
  host::TraceCapture capture;
  EXPECT_FALSE(config.chapterCollection->getItemById(1));
  EXPECT_NE(config.chapterCollection->dict(), nullptr);
  EXPECT_TRUE(config.shopCollection->getShopItemListByType(1).empty());
  EXPECT_EQ(config.newMonsterCollection->count, 0u);
  EXPECT_EQ(capture.lines().size(), 1u);
  BaseConfig::resetForTests();
}

// Only the last path segment counts, and its extension must be lower-case ".xml". A file called
// just ".xml" is still registered, under an empty name, which is why a skipped file is marked by a
// missing optional and not by an empty string.
TEST(ConfigArchiveNames, RegisteredByBaseName) {
  struct Case {
    const char* file;
    const char* name;  // null: skipped
  } cases[] = {{"sub/levelchapter.xml", "levelchapter"},
               {"a/b/mission3_1.xml", "mission3_1"},
               {"shop.xml", "shop"},
               {"notes.txt", nullptr},
               {"shop.XML", nullptr},
               {"dir.xml/readme", nullptr},
               {"x.xml.xml", "x"},
               {".xml", ""}};
  for (const auto& c : cases) {
    auto name = ConfigArchive::tableName(c.file);
    if (c.name) {
      ASSERT_TRUE(name.has_value()) << c.file;
      EXPECT_EQ(*name, c.name) << c.file;
    } else {
      EXPECT_FALSE(name.has_value()) << c.file;
    }
  }
}

// Folders are not part of the key, so both shop files claim "shop" and the second one stays. The
// text file is skipped before any parsing, or its stray "<" would raise an error. The last file
// starts with a UTF-8 byte order mark, which must not disturb the parser.
TEST(ConfigArchiveNames, LaterFileReplacesAndOthersAreSkipped) {
  XmlTables tables;
  ConfigArchive::registerFiles({{"a/shop.xml", "<r><g itemid='1'/></r>"},
                                {"readme.txt", "not xml at all <"},
                                {"b/shop.xml", "\xEF\xBB\xBF<r><g itemid='2'/></r>"}},
                               tables);
  EXPECT_EQ(tables.names(), std::vector<std::string>{"shop"});
  EXPECT_EQ(tables.getXml("shop")->elements()->at(0)->attribute("itemid"), "2");
  EXPECT_EQ(tables.getXml("task"), nullptr);
}

TEST(ConfigArchiveNames, AFileThatDoesNotParseIsAnErrorNamingIt) {
  XmlTables tables;
  try {
    ConfigArchive::registerFiles({{"shop.xml", "<r/>"}, {"tables/task.xml", "<r><k id='1'></r>"}},
                                 tables);
    FAIL() << "no error";
  } catch (const ConfigArchiveError& e) {
    EXPECT_NE(e.message().find("tables/task.xml"), std::string::npos) << e.message();
  }
  // Registration is not rolled back: files handled before the broken one stay in the tables.
  EXPECT_NE(tables.getXml("shop"), nullptr);
}

}  // namespace
