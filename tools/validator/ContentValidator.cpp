/*
 * Turns a set of content files into a list of Fault records, carrying on after a fault so that one
 * run can report many. A Checker registers the files as tables, tests the raw XML against
 * tableShapes(), then loads the same tables into the process-wide BaseConfig and tests the parsed
 * records, the links between them and the level layouts. The record checks read BaseConfig, so
 * they work only between its init and the final reset in run(). validateFolder reads the files and
 * the texture list from disk before that path, while validateArt takes a separate one and hands a
 * list of names to assetgen.
 */
#include "ContentValidator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "assetgen/ArtManifest.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "host/core/Value.h"

namespace validator {

namespace fs = std::filesystem;
using com::quillmoth::data::ArchiveFile;
using com::quillmoth::data::ConfigArchive;
using com::quillmoth::data::ConfigArchiveError;
using host::Ref;
using host::XML;

// Joins the parts with ": " and skips empty ones, so file "a.xml", record "soldier 3", no
// attribute and problem "negative" give "a.xml: soldier 3: negative".
std::string Fault::text() const {
  std::string out = file;
  for (const std::string* part : {&record, &attribute, &problem}) {
    if (part->empty()) continue;
    // The separator depends on what has been written so far, so a fault with an empty file does
    // not begin with a colon.
    out += out.empty() ? "" : ": ";
    out += *part;
  }
  return out;
}

namespace {

// Int and Number have their text tested in checkTableShape. Text and List are tested there for
// presence alone, and what they hold is left to the later record checks.
enum class Kind { Int, Number, Text, List };

struct Attr {
  const char* name;
  Kind kind;
};

// The attributes a table's records must carry. An attribute added here becomes required in each
// record of that table.
struct TableShape {
  const char* table;
  // With a null key the duplicate test is skipped and faults name the record by its position.
  const char* key;  // null: keyed by position
  std::vector<Attr> attrs;
};

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. The spellings, such as "soliderid" and "porpid", are matched literally against the XML
// and must not be tidied here alone.
const std::vector<TableShape>& tableShapes() {
  static const std::vector<TableShape> shapes = {
      {"levelchapter",
       "chapterid",
       {{"chapterid", Kind::Int},
        {"chaptername", Kind::Text},
        {"stars15", Kind::List},
        {"stars30", Kind::List},
        {"stars45", Kind::List},
        {"levelid", Kind::List}}},
      {"levelconfig",
       "levelid",
       {{"levelid", Kind::Int},
        {"chapterid", Kind::Int},
        {"onereward", Kind::Int},
        {"tworeward", Kind::Int},
        {"threereward", Kind::Int},
        {"reward", Kind::Int},
        {"levelname", Kind::Text}}},
      {"shop",
       "itemid",
       {{"itemid", Kind::Int},
        {"itemtype", Kind::Int},
        {"itemname", Kind::Text},
        {"porpid", Kind::Text},
        {"pricetype", Kind::Text},
        {"price", Kind::Number},
        {"itemdesc", Kind::Text},
        {"itemicon", Kind::Int},
        {"shoptype", Kind::Int},
        {"num", Kind::Int}}},
      {"skill_otc",
       "skillid",
       {{"skillid", Kind::Int},
        {"skilltype", Kind::Int},
        {"skillname", Kind::Text},
        {"skilllevel", Kind::Int},
        {"skillicon", Kind::Int},
        {"skillcd", Kind::Int},
        {"value", Kind::Int},
        {"upgradeprice", Kind::Int},
        {"upgradeid", Kind::Int},
        {"skilldesc", Kind::Text}}},
      {"soldier",
       "soliderid",
       {{"soliderid", Kind::Int},   {"animationfile", Kind::Text}, {"solidername", Kind::Text},
        {"unlockneed", Kind::Int},  {"unlockprice", Kind::Text},   {"upgradeid", Kind::Int},
        {"hp", Kind::Int},          {"damage", Kind::Int},         {"defense", Kind::Int},
        {"attribute", Kind::Int},   {"attspeed", Kind::Int},       {"walkspeed", Kind::Int},
        {"price", Kind::Text},      {"damagetype", Kind::Int},     {"damagerange", Kind::Int},
        {"bulleticon", Kind::Text}, {"footx", Kind::Int},          {"footy", Kind::Int},
        {"chestx", Kind::Int},      {"chesty", Kind::Int},         {"hphigh", Kind::Int},
        {"skillnum", Kind::Int},    {"monkindid", Kind::Int},      {"skillvaule", Kind::Int},
        {"skilldesc", Kind::Text}}},
      {"newmonster", "levelid", {{"levelid", Kind::Int}, {"soliderid", Kind::Int}}},
      {"npc",
       nullptr,
       {{"level", Kind::Int}, {"npc", Kind::Int}, {"name", Kind::Text}, {"msg", Kind::Text}}},
      {"task",
       "id",
       {{"id", Kind::Int},
        {"level", Kind::Int},
        {"time", Kind::Int},
        {"next", Kind::Int},
        {"tasktype", Kind::Int},
        {"object", Kind::Int},
        {"num", Kind::Int},
        {"caiyu", Kind::Int},
        {"reward", Kind::Text}}},
  };
  return shapes;
}

// Accepts an optional minus sign followed by digits and nothing else: "-3" and "12" pass, while
// "", "-", "+3", " 3" and "1.5" give nullopt. Callers use the empty result to tell bad text from a
// real 0.
std::optional<long long> wholeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t i = text[0] == '-' ? 1 : 0;
  // The first test refuses a lone "-". The limit of 12 characters keeps stoll below from
  // overflowing a long long and throwing.
  if (i == text.size() || text.size() > 12) return std::nullopt;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  }
  return std::stoll(text);
}

class Checker {
 public:
  // Registers the files in the order given, which decides which of two files with the same table
  // name counts as the earlier one. The texture set is kept as a pointer, so it must outlive the
  // Checker.
  Checker(const std::vector<ArchiveFile>& files, const std::set<std::string>* textures)
      : mTextures(textures) {
    for (const auto& file : files) {
      auto name = ConfigArchive::tableName(file.filename);
      // A file whose name yields no table name is passed over without a fault.
      if (!name) continue;
      try {
        // Files are registered one at a time so that an error in one becomes a fault of that file
        // and the rest are still loaded.
        ConfigArchive::registerFiles({file}, mTables);
      } catch (const ConfigArchiveError& e) {
        fault(file.filename, "", "", e.message());
        // A file that failed to register stays out of mFileOf, so a later file of the same name is
        // not reported as replacing it.
        continue;
      }
      auto earlier = mFileOf.find(*name);
      if (earlier != mFileOf.end()) {
        fault(file.filename, "", "", "replaces " + earlier->second + " of the same name");
      }
      // Set after the duplicate test, so later faults name the newest file. With three files of
      // one name, the third is reported as replacing the second.
      mFileOf[*name] = file.filename;
    }
  }

  // Call it once per Checker, because the faults are moved out at the end. It fills and resets the
  // global BaseConfig, so two runs must not overlap, and nothing else should rely on BaseConfig's
  // contents across the call.
  std::vector<Fault> run() {
    // This step reads mTables directly and needs no BaseConfig. It sees the attribute text itself,
    // so a missing or malformed value is reported here before the parsed records are examined.
    for (const auto& shape : tableShapes()) checkTableShape(shape);
    com::quillmoth::data::BaseConfig::resetForTests();
    // Must come before the checks below, since they reach their collections through config().
    com::quillmoth::data::BaseConfig::get().init(mTables.lookup());
    checkChapters();
    checkLevels();
    checkSkills();
    checkSoldiers();
    checkNewMonsters();
    checkTalk();
    checkTasks();
    checkShop();
    checkLayouts();
    com::quillmoth::data::BaseConfig::resetForTests();
    return std::move(mFaults);
  }

 private:
  const com::quillmoth::data::BaseConfig& config() const {
    return com::quillmoth::data::BaseConfig::get();
  }

  // A table that was never registered falls back to its name plus ".xml", so a fault about a
  // missing "shop" still names a file, "shop.xml".
  std::string fileOf(const std::string& name) const {
    auto it = mFileOf.find(name);
    return it == mFileOf.end() ? name + ".xml" : it->second;
  }

  void fault(std::string file, std::string record, std::string attribute, std::string problem) {
    mFaults.push_back(
        {std::move(file), std::move(record), std::move(attribute), std::move(problem)});
  }

  void needTexture(const std::string& file, const std::string& record, const std::string& attribute,
                   const std::string& texture) {
    // A null list turns all texture checks off. An empty list does the opposite and makes each
    // needed texture a fault.
    if (mTextures && !mTextures->count(texture)) {
      fault(file, record, attribute, "texture \"" + texture + "\" is not in the texture list");
    }
  }

  // Every attribute the game reads is present and of its kind; keys are unique.
  void checkTableShape(const TableShape& shape) {
    auto xml = mTables.getXml(shape.table);
    const std::string file = fileOf(shape.table);
    if (!xml) {
      fault(file, "", "", "table missing");
      return;
    }
    // Maps a key's text to the position of the last record that used it. Positions count from 0.
    std::map<std::string, int> keys;
    int position = 0;
    auto records = xml->elements();
    for (const auto& r : records->items()) {
      std::string label = recordLabel(shape, *r, position);
      for (const auto& a : shape.attrs) {
        if (!r->hasAttribute(a.name)) {
          fault(file, label, a.name, "missing");
          // A missing attribute gets this one fault; testing its kind as well would report the
          // same gap twice.
          continue;
        }
        std::string text = r->attribute(a.name);
        if (a.kind == Kind::Int && !wholeNumber(text)) {
          fault(file, label, a.name, "\"" + text + "\" is not a whole number");
        } else if (a.kind == Kind::Number && !std::isfinite(host::toNumber(text))) {
          fault(file, label, a.name, "\"" + text + "\" is not a number");
        }
      }
      if (shape.key) {
        std::string key = r->attribute(shape.key);
        if (keys.count(key)) {
          fault(file, label, shape.key,
                "repeats the key of record " + std::to_string(keys[key]) + " and replaces it");
        }
        // Overwritten on a repeat too: if records 0, 4 and 9 share a key, record 9 is reported as
        // repeating record 4.
        keys[key] = position;
      }
      ++position;
    }
  }

  // Gives "soldier 3" when the key attribute is there, and "npc record 0" for a table without a
  // key or a record that lacks it.
  static std::string recordLabel(const TableShape& shape, const XML& r, int position) {
    if (shape.key && r.hasAttribute(shape.key)) {
      return std::string(shape.table) + " " + r.attribute(shape.key);
    }
    return std::string(shape.table) + " record " + std::to_string(position);
  }

  void checkChapters() {
    const std::string file = fileOf("levelchapter");
    const auto* dict = config().chapterCollection->dict();
    // Runs before the null test below, so when there is no dictionary all seven chapters are
    // reported missing and not just skipped.
    for (int c = 1; c <= kChapters; ++c) {
      if (!dict || !dict->count(c))
        fault(file, "levelchapter " + std::to_string(c), "chapterid", "missing");
    }
    if (!dict) return;
    for (const auto& [id, item] : *dict) {
      // The cast is unchecked and relies on this collection holding ChapterVo items. The other
      // record checks make the same assumption for their own types.
      auto* c = static_cast<com::quillmoth::data::vo::ChapterVo*>(item.get());
      std::string label = "levelchapter " + std::to_string(id);
      if (id < 1 || id > kChapters) fault(file, label, "chapterid", "outside 1-7");
      if (c->chapterName.empty()) fault(file, label, "chaptername", "empty");
      const std::pair<const char*, const std::vector<std::string>*> chests[] = {
          {"stars15", &c->stars15}, {"stars30", &c->stars30}, {"stars45", &c->stars45}};
      for (const auto& [attr, list] : chests) {
        for (const auto& t : *list) {
          auto type = wholeNumber(t);
          if (!type || *type < 1 || *type > 6) {
            fault(file, label, attr, "\"" + t + "\" is not a consumable skill type 1-6");
          }
        }
      }
      // Chapter c owns 15 consecutive levels starting at (c - 1) * 15 + 1, so chapter 2 expects
      // "16,17,...,30".
      std::string expected;
      for (int e = 1; e <= 15; ++e) {
        expected += (e > 1 ? "," : "") + std::to_string((id - 1) * 15 + e);
      }
      // The entries are joined as text and compared whole, so order, gaps, repeats and leading
      // zeros all matter: "016" does not match "16".
      std::string got;
      for (size_t i = 0; i < c->levelid.size(); ++i) got += (i ? "," : "") + c->levelid[i];
      // An id outside the range has been reported above, and the formula gives no meaningful list
      // for it.
      if (id >= 1 && id <= kChapters && got != expected) {
        fault(file, label, "levelid", "should list the chapter's levels " + expected);
      }
    }
  }

  void checkLevels() {
    const std::string file = fileOf("levelconfig");
    const auto* dict = config().chapterNodeCollection->dict();
    for (int l = 1; l <= kLevels; ++l) {
      if (!dict || !dict->count(l))
        fault(file, "levelconfig " + std::to_string(l), "levelid", "missing");
    }
    if (!dict) return;
    for (const auto& [id, item] : *dict) {
      auto* l = static_cast<com::quillmoth::data::vo::ChapterNodeVo*>(item.get());
      std::string label = "levelconfig " + std::to_string(id);
      if (id < 1 || id > kLevels) {
        fault(file, label, "levelid", "outside 1-105 (the level after the last must not exist)");
        // The chapter formula below holds for real levels only, so an out-of-range record gets
        // just this fault.
        continue;
      }
      // Integer division rounds up to the chapter: level 15 gives 29 / 15 = 1 and level 16 gives
      // 30 / 15 = 2. It must agree with the level list built in checkChapters.
      if (l->chapterId != (id + 14) / 15) {
        fault(file, label, "chapterid", "should be " + std::to_string((id + 14) / 15));
      }
      // Tested as one chain from zero upwards. A break at any step is filed once, under
      // threereward.
      if (l->onereward < 0 || l->tworeward < l->onereward || l->threereward < l->tworeward) {
        fault(file, label, "threereward",
              "rewards must not be negative and must grow with the stars");
      }
    }
  }

  void checkSkills() {
    const std::string file = fileOf("skill_otc");
    const auto& skills = *config().skillCollection;
    // Requires the full grid of 11 types by 10 levels, 110 records, found by type and level
    // whatever their ids are.
    for (int type = 1; type <= 11; ++type) {
      for (int level = 1; level <= 10; ++level) {
        if (!skills.getSkillVoByTypeAndLevel(type, level)) {
          fault(file, "skill type " + std::to_string(type) + " level " + std::to_string(level),
                "skilllevel", "missing");
        }
      }
    }
    if (!skills.dict()) return;
    for (const auto& [id, item] : *skills.dict()) {
      auto* s = static_cast<com::quillmoth::data::vo::SkillVo*>(item.get());
      std::string label = "skill_otc " + std::to_string(id);
      if (s->skillType < 1 || s->skillType > 11) fault(file, label, "skilltype", "outside 1-11");
      if (s->skillLevel < 1 || s->skillLevel > 10) fault(file, label, "skilllevel", "outside 1-10");
      if (s->value <= 0) fault(file, label, "value", "must be positive");
      if (s->upgradeprice < 0) fault(file, label, "upgradeprice", "negative");
      auto next = skills.getSkillVoByTypeAndLevel(s->skillType, s->skillLevel + 1);
      // upgradeid must hold the id of the same type's next level, or 0 where there is none. If
      // level 4 of a type has id 14, its level 3 record must say 14.
      int expectedNext = next ? next->skillId : 0;
      // Levels above 10 have been reported already, so their link is not judged as well.
      if (s->skillLevel <= 10 && s->nextId != expectedNext) {
        fault(file, label, "upgradeid",
              "should be " + std::to_string(expectedNext) + ", the record of the next level");
      }
      // The type decides which pictures are needed, so an unknown type ends the record here.
      if (s->skillType < 1 || s->skillType > 11) continue;
      std::string icon = std::to_string(s->skillIcon);
      needTexture(file, label, "skillicon", "shop" + icon);
      if (s->skillType == 7) needTexture(file, label, "skillicon", "wall" + icon);
      // The icon number is shared by several textures: type 7 with icon 5 needs "shop5" and
      // "wall5", and type 9 with icon 5 needs "shop5", "hero5" and "bullet5".
      if (s->skillType >= 8) {
        needTexture(file, label, "skillicon", "hero" + icon);
        needTexture(file, label, "skillicon", "bullet" + icon);
      }
    }
  }

  void checkSoldiers() {
    const std::string file = fileOf("soldier");
    const auto* dict = config().soliderCollection->dict();
    // Record 1 is required by id; other soldiers are missed only when something refers to them
    // through findSoldier.
    if (!dict || !dict->count(1)) {
      fault(file, "soldier 1", "soliderid", "missing (the tutorial's soldier)");
    }
    if (!dict) return;
    for (const auto& [id, item] : *dict) {
      auto* s = static_cast<com::quillmoth::data::vo::SoliderVo*>(item.get());
      std::string label = "soldier " + std::to_string(id);
      if (s->hp <= 0) fault(file, label, "hp", "must be positive");
      if (s->walkSpeed <= 0) fault(file, label, "walkspeed", "must be positive");
      if (s->damage < 0) fault(file, label, "damage", "negative");
      if (s->damageRange < 0) fault(file, label, "damagerange", "negative");
      if (s->sourceId.empty()) fault(file, label, "animationfile", "empty");
      const bool throws = s->type == 3 || s->type == 4 || s->type == 6;
      if (throws && s->bulletIcon.empty()) {
        fault(file, label, "bulleticon", "missing for a kind that throws missiles");
      }
      if ((s->type == 6 || s->type == 8) && s->skillvaule <= 0) {
        fault(file, label, "skillvaule", "an aura needs a positive percentage");
      }
      // A type 3 soldier with skillNum 0 does not need a step, so skillvaule is tested only when
      // skillNum is above 0.
      if (s->type == 3 && s->skillNum > 0 && s->skillvaule <= 0) {
        fault(file, label, "skillvaule", "the depth step of a lock thrower must be positive");
      }
      // A missile picture that is named must exist even for a kind that does not have to have one.
      if (!s->bulletIcon.empty()) needTexture(file, label, "bulleticon", s->bulletIcon);
      // An empty name is already a fault, and going on would ask for textures called "1" and "2".
      if (!s->sourceId.empty()) {
        needTexture(file, label, "animationfile", s->sourceId + "1");
        needTexture(file, label, "animationfile", s->sourceId + "2");
        // Types 3 and 10 need a third texture: "ogre" of type 3 needs "ogre1", "ogre2" and
        // "ogre3".
        if (s->type == 3 || s->type == 10)
          needTexture(file, label, "animationfile", s->sourceId + "3");
      }
    }
    auto it = dict->find(1);
    if (it != dict->end()) {
      auto* s = static_cast<com::quillmoth::data::vo::SoliderVo*>(it->second.get());
      // These are the kinds refused for soldier 1: the fault is raised when its type is in this
      // list.
      const int plainKinds[] = {3, 4, 6, 7, 8, 10};
      if (std::find(std::begin(plainKinds), std::end(plainKinds), s->type) !=
          std::end(plainKinds)) {
        fault(file, "soldier 1", "monkindid", "the tutorial's soldier must be a plain kind");
      }
      // Takes the range and half the fence height off the fence line at 552 and requires the
      // result to stay past y 240. A damageRange of 271 gives 241 and passes; 272 gives 240 and is
      // a fault.
      if (552 - s->damageRange - kMaxFenceHalfHeight <= 240) {
        fault(file, "soldier 1", "damagerange",
              "the tutorial's soldier at y 240 would reach the fences");
      }
    }
  }

  void checkNewMonsters() {
    const std::string file = fileOf("newmonster");
    const auto* dict = config().newMonsterCollection->dict();
    // No level has to have a new-monster record, and a missing table has been reported by
    // checkTableShape, so there is nothing to add here.
    if (!dict) return;
    for (const auto& [level, item] : *dict) {
      auto* n = static_cast<com::quillmoth::data::vo::NewMonsterVo*>(item.get());
      std::string label = "newmonster " + std::to_string(level);
      if (level < 1 || level > kLevels) fault(file, label, "levelid", "outside 1-105");
      auto soldier = findSoldier(n->soliderid);
      if (!soldier) {
        fault(file, label, "soliderid",
              "soldier " + std::to_string(n->soliderid) + " does not exist");
      } else {
        // The picture wanted is the soldier's sourceId followed by "101", a different texture from
        // those checked in checkSoldiers.
        needTexture(file, label, "soliderid", soldier->sourceId + "101");
      }
    }
  }

  void checkTalk() {
    const std::string file = fileOf("npc");
    const auto* dict = config().npcTalkCollection->dict();
    if (!dict) return;
    for (const auto& [position, item] : *dict) {
      auto* t = static_cast<com::quillmoth::data::vo::NpcTalkVo*>(item.get());
      std::string label = "npc record " + std::to_string(position);
      if (t->level < 1 || t->level > static_cast<uint32_t>(kLevels))
        fault(file, label, "level", "outside 1-105");
      if (t->npc < 1) fault(file, label, "npc", "speakers count from 1");
      if (t->msg.empty()) fault(file, label, "msg", "empty");
    }
  }

  void checkTasks() {
    const std::string file = fileOf("task");
    const auto& tasks = *config().taskCollection;
    const auto* dict = tasks.dict();
    for (int id : {1, 2, 3}) {
      if (!dict || !dict->count(id)) {
        fault(file, "task " + std::to_string(id), "id", "missing (first-run and daily task)");
      }
    }
    if (!dict) return;
    // Maps a level to the first task seen for it, so that at most one task is added by each level.
    std::map<int, int> taskOfLevel;
    for (const auto& [id, item] : *dict) {
      auto* t = static_cast<com::quillmoth::data::vo::TaskVo*>(item.get());
      std::string label = "task " + std::to_string(id);
      // A next of 0 ends the chain; other values must be the id of an existing task.
      if (t->next != 0 && !dict->count(t->next)) {
        fault(file, label, "next", "task " + std::to_string(t->next) + " does not exist");
      }
      if (t->num <= 0) fault(file, label, "num", "must be positive");
      if (t->caiyu < 0) fault(file, label, "caiyu", "negative");
      if (t->level < 0 || t->level > kLevels) fault(file, label, "level", "outside 0-105");
      // Level 0 stands outside the one-task-per-level rule, so many tasks may use it.
      if (t->level > 0) {
        if (taskOfLevel.count(t->level)) {
          fault(
              file, label, "level",
              "task " + std::to_string(taskOfLevel[t->level]) + " is already added by this level");
        } else {
          taskOfLevel[t->level] = id;
        }
      }
      // tasktype decides what object means: a soldier id for 1, the fixed value -1 for 2, and a
      // skill type for 3 and 4. A new task type needs its own case here or it is reported as
      // outside 1-4.
      switch (t->tasktype) {
        case 1:
          if (!findSoldier(t->object)) {
            fault(file, label, "object",
                  "soldier " + std::to_string(t->object) + " does not exist");
          }
          break;
        case 2:
          if (t->object != -1)
            fault(file, label, "object", "a task to win levels counts any level: -1");
          break;
        case 3:
          if (t->object < 8 || t->object > 11)
            fault(file, label, "object", "not an element type 8-11");
          break;
        case 4:
          if (t->object < 1 || t->object > 6)
            fault(file, label, "object", "not a consumable skill type 1-6");
          break;
        default:
          fault(file, label, "tasktype", "outside 1-4");
      }
    }
  }

  void checkShop() {
    const std::string file = fileOf("shop");
    const auto* dict = config().shopCollection->dict();
    if (!dict) return;
    for (const auto& [id, item] : *dict) {
      auto* g = static_cast<com::quillmoth::data::vo::ShopVo*>(item.get());
      std::string label = "shop " + std::to_string(id);
      if (g->pricetype != "0")
        fault(file, label, "pricetype", "goods are priced in the premium currency: 0");
      // Written as a negation so that NaN fails too; price <= 0 would be false for it and let it
      // through.
      if (!(g->price > 0)) fault(file, label, "price", "must be positive");
      if (g->num < 1 || g->num > 1000) fault(file, label, "num", "outside 1-1000");
      // itemtype is a skill type only for goods of shoptype 1, so it is not tested for stamina.
      if (g->shopType == 1) {
        if (g->itemType < 1 || g->itemType > 6)
          fault(file, label, "itemtype", "not a consumable skill type 1-6");
      } else if (g->shopType != 2) {
        fault(file, label, "shoptype", "only skills (1) and stamina (2) can be sold here");
      }
      needTexture(file, label, "itemicon", "shop" + std::to_string(g->itemIcon));
    }
  }

  // Works in two directions: first each layout-like name must belong to a real level, then each
  // level is looked up by its exact name. The first pass catches stray files that the second would
  // never ask for.
  void checkLayouts() {
    for (const auto& name : mTables.names()) {
      // rfind with position 0 can match only at the start, which makes it a prefix test.
      if (name.rfind("mission", 0) == 0 || name.rfind("block_", 0) == 0) {
        if (!layoutLevel(name)) fault(fileOf(name), "", "", "not the layout of a level 1-105");
      }
    }
    for (int level = 1; level <= kLevels; ++level) {
      std::string mission = "mission" + std::to_string(level) + "_1";
      auto waves = mTables.getXml(mission);
      if (!waves) {
        fault(fileOf(mission), "", "", "missing: every level needs its waves");
      } else {
        checkWaves(fileOf(mission), *waves);
      }
      std::string blockName = "block_" + std::to_string(level);
      // A level without a block layout is fine, unlike one without waves.
      if (auto blocks = mTables.getXml(blockName)) checkBlocks(fileOf(blockName), *blocks);
    }
  }

  // Expects a name that starts with "mission" or "block_", as checkLayouts ensures. "mission12_1"
  // has 11 characters, so 11 - 9 = 2 are taken from position 7, giving "12".
  static std::optional<int> layoutLevel(const std::string& name) {
    std::string digits;
    // A mission name that is too short or lacks the "_1" ending leaves digits empty, which
    // wholeNumber refuses below.
    if (name.rfind("block_", 0) == 0) {
      digits = name.substr(6);
    } else if (name.size() > 9 && name.substr(name.size() - 2) == "_1") {
      digits = name.substr(7, name.size() - 9);
    }
    auto n = wholeNumber(digits);
    // Turning the number back into text refuses padded forms: "block_07" reads as 7 but "7"
    // differs from "07", and the lookup by level asks for "block_7".
    if (!n || *n < 1 || *n > kLevels || std::to_string(*n) != digits) return std::nullopt;
    return static_cast<int>(*n);
  }

  void checkWaves(const std::string& file, const XML& mission) {
    int w = 0;
    // Counted over all waves, so an empty wave is accepted as long as another has an enemy.
    int enemies = 0;
    auto waves = mission.elements();
    for (const auto& wave : waves->items()) {
      // Waves and enemies are labelled by their place in the file counted from 1, not by their id
      // attribute, so a label works even when the id is bad.
      ++w;
      std::string waveLabel = "wave " + std::to_string(w);
      if (!wholeNumber(wave->attribute("id"))) fault(file, waveLabel, "id", "not a whole number");
      int e = 0;
      auto list = wave->elements();
      for (const auto& enemy : list->items()) {
        ++e;
        ++enemies;
        std::string label = waveLabel + " enemy " + std::to_string(e);
        auto id = wholeNumber(enemy->attribute("id"));
        auto x = wholeNumber(enemy->attribute("x"));
        auto y = wholeNumber(enemy->attribute("y"));
        if (!id) {
          fault(file, label, "id", "not a whole number");
        } else if (!findSoldier(static_cast<int>(*id))) {
          fault(file, label, "id", "soldier " + std::to_string(*id) + " does not exist");
        }
        if (!x || *x < 0 || *x > 7) fault(file, label, "x", "outside columns 0-7");
        // Rows have no upper limit here, while blocks must stay within rows 0-5.
        if (!y || *y < 0) fault(file, label, "y", "rows count from 0 upwards");
      }
    }
    if (enemies == 0)
      fault(file, "", "", "no enemy in any wave: the level could not be won or lost");
  }

  void checkBlocks(const std::string& file, const XML& blocks) {
    int b = 0;
    std::set<std::pair<long long, long long>> cells;
    auto list = blocks.elements();
    for (const auto& block : list->items()) {
      ++b;
      std::string label = "block " + std::to_string(b);
      auto x = wholeNumber(block->attribute("x"));
      auto y = wholeNumber(block->attribute("y"));
      auto asset = wholeNumber(block->attribute("asset"));
      if (!x || *x < 0 || *x > 7) fault(file, label, "x", "outside columns 0-7");
      if (!y || *y < 0 || *y > 5) fault(file, label, "y", "outside rows 0-5");
      // insert reports false in second when the cell is already taken, so a second block at 3,2 is
      // a fault. Cells are compared only when both coordinates are whole numbers.
      if (x && y && !cells.insert({*x, *y}).second)
        fault(file, label, "x", "a second block on the same cell");
      if (!asset) {
        fault(file, label, "asset", "not a whole number");
      } else {
        needTexture(file, label, "asset", "block" + std::to_string(*asset));
      }
    }
  }

  // Returns null when the soldier or the whole collection is absent. The pointer belongs to
  // BaseConfig's collection and must not be kept past the reset at the end of run().
  const com::quillmoth::data::vo::SoliderVo* findSoldier(int id) const {
    const auto* dict = config().soliderCollection->dict();
    if (!dict) return nullptr;
    auto it = dict->find(id);
    return it == dict->end()
               ? nullptr
               : static_cast<const com::quillmoth::data::vo::SoliderVo*>(it->second.get());
  }

  // Not owned; null means that textures are not checked.
  const std::set<std::string>* mTextures;
  com::quillmoth::data::XmlTables mTables;
  // Table name to the file that last registered it, used to name files in faults.
  std::map<std::string, std::string> mFileOf;
  std::vector<Fault> mFaults;
};

}  // namespace

std::set<std::string> readTextureList(const fs::path& file) {
  std::set<std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // A "#" cuts the line wherever it stands, so a texture name cannot contain one.
    auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    // "\r" counts as blank so that lists with Windows line ends give the same names. Spaces inside
    // a name are kept.
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    auto last = line.find_last_not_of(" \t\r");
    out.insert(line.substr(first, last - first + 1));
  }
  return out;
}

// Throws a filesystem error when dir cannot be opened, which is why validateFolder tests for a
// folder first. The extension match is exact, so "A.XML" is left out on every platform.
std::vector<ArchiveFile> readContentFolder(const fs::path& dir) {
  std::vector<ArchiveFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
    // Binary mode keeps the bytes as stored, with no line-end conversion.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // generic_string writes "/" between folders on every platform, so names and their sort order
    // do not depend on the system.
    files.push_back({fs::relative(entry.path(), dir).generic_string(), bytes.str()});
  }
  // Directory iteration has no fixed order. Sorting makes the order of faults, and which of two
  // files with one table name comes later, the same on each run.
  std::sort(files.begin(), files.end(),
            [](const ArchiveFile& a, const ArchiveFile& b) { return a.filename < b.filename; });
  return files;
}

std::vector<Fault> validateFiles(const std::vector<ArchiveFile>& files,
                                 const std::set<std::string>* textures) {
  return Checker(files, textures).run();
}

// A missing folder or texture list ends the check with that one fault. Going on without the list
// would either skip the texture checks or report each texture as missing.
std::vector<Fault> validateFolder(const fs::path& dir) {
  if (!fs::is_directory(dir)) return {{dir.string(), "", "", "not a folder"}};
  fs::path list = dir / "textures.txt";
  if (!fs::exists(list)) return {{list.string(), "", "", "texture list missing"}};
  auto textures = readTextureList(list);
  // The set is a local whose address is passed on; it lives until validateFiles has returned,
  // which is as long as the Checker needs it.
  return validateFiles(readContentFolder(dir), &textures);
}

std::vector<Fault> validateArt(const fs::path& contentDir, const fs::path& assetsDir) {
  const std::string listName = "art/names.txt";
  if (!fs::is_directory(assetsDir)) return {{assetsDir.string(), "", "", "not a folder"}};
  assetgen::ArtManifest manifest;
  // A names list that cannot be loaded becomes a single fault carrying the exception's message, so
  // the caller can print it along with the content faults.
  try {
    manifest = assetgen::ArtManifest::load(contentDir / listName);
  } catch (const std::exception& e) {
    return {{listName, "", "", e.what()}};
  }
  std::vector<Fault> faults;
  // The place in the art goes into the record field and the attribute stays empty, so text() gives
  // "art/names.txt: where: cause".
  for (const assetgen::ArtFault& f : assetgen::checkArt(manifest, assetsDir))
    faults.push_back({listName, f.where, "", f.cause});
  return faults;
}

}  // namespace validator
