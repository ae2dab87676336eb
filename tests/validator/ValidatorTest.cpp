/*
 * Runs the content validator over the real content, which must give no faults, and over damaged
 * variants, which must give a fault with a known text. For tables and levels the files are read
 * into memory, one is edited or dropped there, and the set goes to validateFiles together with a
 * texture list. The art check takes folder paths, so its altered name list is written to a
 * temporary folder first. The content folder itself is never written to. Damaged variants are
 * matched by substring among all faults, so one edit may cause further faults without failing a
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ContentValidator.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "support/TempFolder.h"

namespace {

using com::quillmoth::data::ArchiveFile;
using validator::Fault;

// HK_SOURCE_DIR has to be a string literal defined by the build. The second unnamed namespace
// below is the same one as this, so the art tests use this path and joined() too.
const std::string kContent = std::string(HK_SOURCE_DIR) + "/content";

// Each fault ends with a line break, the last one included, and an empty list gives an empty
// string. The exact comparisons at the end of the art tests rely on that.
std::string joined(const std::vector<Fault>& faults) {
  std::string out;
  for (const auto& f : faults) out += f.text() + "\n";
  return out;
}

TEST(ContentValidator, TheAuthoredContentIsValid) {
  auto faults = validator::validateFolder(kContent);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(ContentValidator, TheAuthoredContentHoldsSevenChaptersOf15Levels) {
  com::quillmoth::data::XmlTables tables;
  com::quillmoth::data::ConfigArchive::registerFiles(validator::readContentFolder(kContent),
                                                     tables);
  // The configuration is one shared object, so it is cleared before loading, to count only these
  // tables, and again afterwards, to leave nothing for other tests. The checks between are
  // EXPECTs, which do not return early, so the second reset is reached even when one fails.
  com::quillmoth::data::BaseConfig::resetForTests();
  auto& config = com::quillmoth::data::BaseConfig::get();
  config.init(tables.lookup());
  EXPECT_EQ(config.chapterCollection->dict()->size(), 7u);
  // 7 chapters of 15 levels are 105 nodes. The next check takes the last key in the map's order,
  // which must be 105 as well.
  EXPECT_EQ(config.chapterNodeCollection->dict()->size(), 105u);
  EXPECT_EQ(config.chapterNodeCollection->dict()->rbegin()->first, 105);
  com::quillmoth::data::BaseConfig::resetForTests();
}

// One fault put into a copy of the real content, and the line that must name it.
struct Case {
  // Also becomes the test's name, so two names must still differ once their spaces and signs are
  // turned into underscores.
  const char* name;
  const char* file;  // file to change; "textures" for the texture list
  const char* line;  // a text on the line to change ("" = the first occurrence of `from`)
  const char* from;  // replaced once on that line; "" removes the file
  const char* to;
  const char* expect;  // a fault whose text contains this
};

// A row gives a line text when `from` may occur in other records too, such as monkindid="1". One
// edit can break two rules: renaming level 105 to 104 removes 105 and also repeats 104, and the
// row looks only for the missing level.
const Case kCases[] = {
    {"unknown soldier in a wave", "levels/mission1_1.xml", "", "<enemy id=\"1\" x=\"3\"",
     "<enemy id=\"99\" x=\"3\"",
     "levels/mission1_1.xml: wave 1 enemy 1: id: soldier 99 does not exist"},
    {"wave entry off the columns", "levels/mission1_1.xml", "", "x=\"3\" y=\"0\"",
     "x=\"8\" y=\"0\"", "levels/mission1_1.xml: wave 1 enemy 1: x: outside columns 0-7"},
    {"block off the grid", "levels/block_20.xml", "", "y=\"2\"", "y=\"6\"",
     "levels/block_20.xml: block 1: y: outside rows 0-5"},
    {"tutorial soldier within reach", "tables/soldier.xml", "soliderid=\"1\"", "damagerange=\"10\"",
     "damagerange=\"280\"", "tables/soldier.xml: soldier 1: damagerange: the tutorial's soldier"},
    {"tutorial soldier of a special kind", "tables/soldier.xml", "soliderid=\"1\"",
     "monkindid=\"1\"", "monkindid=\"7\"",
     "soldier 1: monkindid: the tutorial's soldier must be a plain kind"},
    {"two new monsters in one level", "tables/newmonster.xml", "", "</newmonster>",
     "<monster levelid=\"3\" soliderid=\"4\"/></newmonster>",
     "tables/newmonster.xml: newmonster 3: levelid: repeats the key"},
    {"skill type outside 1-11", "tables/skill_otc.xml", "skillid=\"805\"", "skilltype=\"8\"",
     "skilltype=\"12\"", "tables/skill_otc.xml: skill_otc 805: skilltype: outside 1-11"},
    {"skill level outside 1-10", "tables/skill_otc.xml", "skillid=\"110\"", "skilllevel=\"10\"",
     "skilllevel=\"11\"", "skill_otc 110: skilllevel: outside 1-10"},
    {"skill level missing", "tables/skill_otc.xml", "skillid=\"805\"", "skilllevel=\"5\"",
     "skilllevel=\"4\"", "skill type 8 level 5: skilllevel: missing"},
    {"skill value not positive", "tables/skill_otc.xml", "skillid=\"805\"", "value=\"22\"",
     "value=\"0\"", "skill_otc 805: value: must be positive"},
    {"task follow-up missing", "tables/task.xml", "id=\"10\"", "next=\"11\"", "next=\"99\"",
     "tables/task.xml: task 10: next: task 99 does not exist"},
    {"daily task missing", "tables/task.xml", "id=\"2\"", "id=\"2\"", "id=\"4\"",
     "task 2: id: missing"},
    {"texture not drawn", "textures", "", "zd_fu\n", "\n",
     "tables/soldier.xml: soldier 8: bulleticon: texture \"zd_fu\" is not in the texture list"},
    {"missile kind without missile", "tables/soldier.xml", "soliderid=\"3\"",
     "bulleticon=\"zd_arrow\"", "bulleticon=\"\"", "soldier 3: bulleticon: missing for a kind"},
    {"level after the last", "tables/levelconfig.xml", "", "</levelconfig>",
     "<level levelid=\"106\" chapterid=\"8\" onereward=\"1\" tworeward=\"2\" threereward=\"3\" "
     "reward=\"0\" levelname=\"x\"/></levelconfig>",
     "tables/levelconfig.xml: levelconfig 106: levelid: outside 1-105"},
    {"level missing", "tables/levelconfig.xml", "levelid=\"105\"", "levelid=\"105\"",
     "levelid=\"104\"", "levelconfig 105: levelid: missing"},
    {"number that is not one", "tables/levelconfig.xml", "levelid=\"1\"", "onereward=\"4\"",
     "onereward=\"abc\"", "levelconfig 1: onereward: \"abc\" is not a whole number"},
    {"attribute missing", "tables/soldier.xml", "soliderid=\"2\"", " hp=\"100\"", "",
     "tables/soldier.xml: soldier 2: hp: missing"},
    {"table does not parse", "tables/shop.xml", "", "</shop>", "</shp>",
     "tables/shop.xml: configuration file tables/shop.xml does not parse"},
    {"wave file missing", "levels/mission50_1.xml", "", "", "",
     "mission50_1.xml: missing: every level needs its waves"},
    {"chest of a skill that is not consumable", "tables/levelchapter.xml", "chapterid=\"1\"",
     "stars15=\"1,2\"", "stars15=\"1,9\"", "levelchapter 1: stars15: \"9\" is not a consumable"},
};

// Each row runs as a test of its own, so a failed ASSERT ends that row and not the others.
class Faults : public ::testing::TestWithParam<Case> {};

TEST_P(Faults, AreNamedByFileRecordAndAttribute) {
  const Case& c = GetParam();
  auto files = validator::readContentFolder(kContent);
  std::string textures;
  {
    std::ifstream in(kContent + "/textures.txt");
    textures.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Points at the string to edit, either the texture list or the content of an element of `files`.
  // The pointer stays valid because `files` is not resized before the edit; the branch that erases
  // an element does not use it.
  std::string* text = &textures;
  // The conversion to std::string makes this compare characters; two char pointers would compare
  // addresses.
  if (std::string(c.file) != "textures") {
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const ArchiveFile& f) { return f.filename == c.file; });
    ASSERT_NE(it, files.end()) << c.file;
    text = &it->content;
  }
  // The file was found above, so this second search cannot return end(), which erase does not
  // accept. A row for "textures" must therefore never have an empty `from`.
  if (!*c.from) {
    files.erase(std::find_if(files.begin(), files.end(),
                             [&](const ArchiveFile& f) { return f.filename == c.file; }));
  } else {
    size_t start = 0;
    if (*c.line) {
      start = text->find(c.line);
      ASSERT_NE(start, std::string::npos) << c.line;
      // Goes back to the start of the line, so that `from` may also stand before the text that
      // identifies the line. On the first line rfind returns npos, and adding 1 wraps it to 0.
      start = text->rfind('\n', start) + 1;
    }
    size_t at = text->find(c.from, start);
    // Fails when the content has changed so that the row no longer applies; otherwise the row
    // would test unchanged files.
    ASSERT_NE(at, std::string::npos) << c.from;
    if (*c.line) {
      // The search above runs to the end of the file and could hit a later record. If the line is
      // the last and has no line break, find returns npos, the largest value, and the check holds.
      ASSERT_LT(at, text->find('\n', start)) << "not on the line";
    }
    text->replace(at, std::strlen(c.from), c.to);
  }

  // Built after the edit, so that a change to the texture text reaches the validator. Replacing
  // "zd_fu" and its line break by a line break alone leaves an empty line, which is skipped like
  // the lines starting with '#'.
  std::set<std::string> list;
  std::istringstream lines(textures);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') list.insert(line);
  }
  auto faults = validator::validateFiles(files, &list);
  // One matching fault is enough; a failure prints the whole list.
  bool named = std::any_of(faults.begin(), faults.end(), [&](const Fault& f) {
    return f.text().find(c.expect) != std::string::npos;
  });
  EXPECT_TRUE(named) << "expected: " << c.expect << "\ngot:\n" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Content, Faults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may hold only letters, digits and underscores, so "skill
                           // type outside 1-11" becomes "skill_type_outside_1_11". The cast is
                           // needed because isalnum is undefined for negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

}  // namespace

namespace {

TEST(ArtValidation, TheGeneratedArtHoldsEveryNameTheGameLooksUp) {
  auto faults = validator::validateArt(kContent, HK_ASSETS_DIR);
  EXPECT_TRUE(faults.empty()) << joined(faults);
}

// The generated art checked against a changed list of names: each fault names the list, the
// package, symbol and object, and the cause.
TEST(ArtValidation, FaultsNameTheListPackageSymbolAndCause) {
  // `from` is replaced at its first occurrence in the name list only, so it has to be long enough
  // to hit the intended line first.
  struct ArtCase {
    const char* from;
    const char* to;
    const char* expect;
  };
  const ArtCase cases[] = {
      {"package tutorial", "package tutorial2", "art/names.txt: tutorial2: no data file"},
      {"symbol btn_skip btn", "symbol btn_skip spr",
       "art/names.txt: tutorial btn_skip: is of kind btn, not spr"},
      {"child _roleTxt text", "child _roleText text",
       "art/names.txt: tutorial spr_tutorial_panel _roleText: missing"},
      {"package tutorial", "pakage tutorial", "art/names.txt: names line"},
  };
  std::string names;
  {
    std::ifstream in(kContent + "/art/names.txt");
    names.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const ArtCase& c : cases) {
    // Adds the case to every failure message in this pass, including the ASSERT below, which has
    // no text of its own.
    SCOPED_TRACE(c.from);
    // A new folder for each case, holding nothing but the altered list; the art data still comes
    // from the real assets folder.
    testsupport::TempFolder content;
    std::filesystem::create_directories(content / "art");
    std::string changed = names;
    const size_t at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, std::strlen(c.from), c.to);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before validateArt reads it.
    std::ofstream(content / "art/names.txt") << changed;
    auto faults = validator::validateArt(content.path(), HK_ASSETS_DIR);
    bool named = std::any_of(faults.begin(), faults.end(), [&](const Fault& f) {
      return f.text().find(c.expect) != std::string::npos;
    });
    EXPECT_TRUE(named) << "expected: " << c.expect << "\ngot:\n" << joined(faults);
  }
  // Here the whole text is compared: an unreadable list or an absent assets folder must give
  // exactly one fault, not one for each name.
  testsupport::TempFolder empty;
  EXPECT_EQ(joined(validator::validateArt(empty.path(), HK_ASSETS_DIR)),
            "art/names.txt: cannot read " + empty.path() + "/art/names.txt\n");
  EXPECT_EQ(joined(validator::validateArt(kContent, empty / "none")),
            empty / "none" + ": not a folder\n");
}

}  // namespace
