/*
 * Answers the game's requests locally, as a server would: they check their conditions, then change
 * the store and the in-memory DataMgr together. login must run first, because it repairs saved
 * values, fills DataMgr and starts the clock the stamina code reads. Stamina is not ticked;
 * catchUpStamina works it out from the start of the current period. missionStart takes a stamina
 * point and loads the battle through BattleAssets, and missionComplete settles the result for the
 * level in currSelectedNode.
 */
#include "com/quillmoth/manager/NetManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "com/quillmoth/utils/GameClock.h"
#include "com/quillmoth/utils/Logger.h"
#include "host/core/Error.h"
#include "host/core/PlainObject.h"
#include "host/desktop/NativeApplication.h"
#include "host/events/Event.h"
#include "host/ext/AnalyticsService.h"

namespace com::quillmoth::manager {

using components::utils::HashMap;
using host::Value;
using ui::task::TaskPopup;

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kTokenLimit = 5;
constexpr int32_t kTokenRecover = 600;
constexpr int32_t kLastFrontier = 106;
constexpr int32_t kConsumableSkills = 6;
constexpr int32_t kSkillTypes = 11;
constexpr int32_t kDailyTasks[] = {1, 2, 3};
constexpr int32_t kPaidSharesADay = 3;
constexpr int32_t kShareReward = 50;

host::Ref<NetManager>& theNetManager() {
  static host::Ref<NetManager> netManager;
  return netManager;
}

void answer(const host::Function& callback, bool ok) {
  if (callback) callback.callPadded({Value(ok)});
}

// Callers add in 64 bits and pin the sum here: a balance of 2147483647 plus 50 stays at 2147483647
// instead of overflowing.
int32_t saturated(int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), kIntMax));
}

// A whole number between lo and hi, of any number type.
bool wholeIn(const Value& v, int64_t lo, int64_t hi) {
  if (!v.isNumber()) return false;
  const double d = v.toNumber();
  // Infinities and not-a-number fail first, and 2.5 fails the trunc test, so callers can use
  // toInt32 on a passing value without changing it.
  return std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(lo) &&
         d <= static_cast<double>(hi);
}

// The key's int; a value of another type or out of range is replaced by the
// first-run value, which is written back.
int32_t readInt(PlayerStore& store, const std::string& key, int32_t fallback, int32_t lo = 0,
                int32_t hi = kIntMax) {
  const Value v = store.get(key);
  if (wholeIn(v, lo, hi)) return v.toInt32();
  store.put(key, fallback);
  return fallback;
}

std::string readText(PlayerStore& store, const std::string& key) {
  const Value v = store.get(key);
  if (v.isString()) return *v.stringPointer();
  store.put(key, "");
  return "";
}

// A progress map: entries of a whole key with a count of 0 or more; others are
// left out. Not a keyed map: an empty one. Written back when anything changed.
host::Ref<HashMap> readCounters(PlayerStore& store, const std::string& key) {
  auto stored = HashMap::changeToHashMap(store.get(key), false);
  // Copied into a new map, so the one DataMgr later holds has checked entries only.
  auto out = host::make<HashMap>();
  bool changed = !stored;
  if (stored) {
    for (const auto& [k, v] : stored->map()->entries()) {
      if (wholeIn(k, INT32_MIN, kIntMax) && wholeIn(v, 0, kIntMax)) {
        out->put(k, v.toInt32());
      } else {
        changed = true;
      }
    }
  }
  if (changed) store.put(key, Value(out));
  return out;
}

// The task map: ids of the task table with state 0 or 1. Not a keyed map: the
// first-run tasks.
host::Ref<HashMap> readTasks(PlayerStore& store) {
  auto stored = HashMap::changeToHashMap(store.get("taskGetFormation"), false);
  auto out = host::make<HashMap>();
  const auto& tasks = data::BaseConfig::get().taskCollection;
  bool changed = !stored;
  if (stored) {
    for (const auto& [k, v] : stored->map()->entries()) {
      // An id the task table lacks is dropped from the save, so the table must be loaded before
      // login.
      const bool known =
          wholeIn(k, 1, kIntMax) && tasks && tasks->dict() && tasks->dict()->count(k.toInt32());
      if (known && wholeIn(v, 0, 1)) {
        out->put(k, v.toInt32());
      } else {
        changed = true;
      }
    }
  } else {
    for (int32_t id : kDailyTasks) out->put(id, 0);
  }
  if (changed) store.put("taskGetFormation", Value(out));
  return out;
}

// The values a new save starts with. login writes them and then reads them back through the same
// checks as an old save.
std::vector<std::pair<std::string, Value>> firstRunValues(const std::string& today) {
  std::vector<std::pair<std::string, Value>> v = {
      {"last_give_token", 0.0},
      {"token_limit", kTokenLimit},
      {"token_recover", kTokenRecover},
      {"hotChapterNodeId", 1},
      {"diamond", 0},
      {"token", kTokenLimit},
  };
  for (int32_t i = 1; i <= kConsumableSkills; ++i) {
    v.emplace_back("skillNum" + std::to_string(i), i == 1 ? 1 : 0);
  }
  v.emplace_back("nodeStars", "");
  v.emplace_back("rewarded", "");
  for (int32_t i = 1; i <= kSkillTypes; ++i) v.emplace_back("skill" + std::to_string(i), 1);
  v.emplace_back("date", today);
  v.emplace_back("dailyReward", 1);
  v.emplace_back("dailyRewardGet", 0);
  auto tasks = host::make<HashMap>();
  for (int32_t id : kDailyTasks) tasks->put(id, 0);
  v.emplace_back("taskGetFormation", Value(tasks));
  v.emplace_back("taskNum", tasks->getLength());
  v.emplace_back("newTaskNum", tasks->getLength());
  for (const char* key : {"solderFormation", "skillFormation", "heroFormation"}) {
    v.emplace_back(key, Value(host::make<HashMap>()));
  }
  v.emplace_back("pass", 0);
  return v;
}

// Whether today comes after the stored day. An unreadable or unpadded date
// (older saves wrote "2015111" for two different days) counts as an earlier one.
bool isLaterDay(const Value& stored, const std::string& today) {
  const std::string* text = stored.stringPointer();
  if (!text || text->size() != 8 ||
      !std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return today > *text;  // same width, digits only: text order is date order
}

}  // namespace

// Picks the counter map and store key for a task type. Null as the first half tells updateTaskData
// to count in the single number "pass" instead.
std::pair<host::Ref<HashMap>, const char*> NetManager::progressOf(int32_t type) {
  DataMgr& dm = DataMgr::get();
  switch (type) {
    case 1:
      return {dm.solderFormationHM, "solderFormation"};
    case 3:
      return {dm.heroFormationHM, "heroFormation"};
    case 4:
      return {dm.skillFormationHM, "skillFormation"};
    default:
      return {nullptr, "pass"};
  }
}

NetManager& NetManager::get() {
  if (!theNetManager()) theNetManager() = host::make<NetManager>();
  return *theNetManager();
}

NetManager::NetManager() : mAssets(std::make_shared<NoBattleAssets>()) {
  // get() fills the slot after construction, so the check passes for the first instance and throws
  // for a second one made directly.
  if (theNetManager()) throw host::Error("ConnectManager 不能被重复实例化");
}

NetManager::~NetManager() = default;

// The order matters: first-run values before any read, the clock before stamina, and stamina
// before the token is copied to userData. Reading goes through the checking helpers, so a damaged
// save is repaired on the way.
void NetManager::login(bool firstTime, const host::Function& callback) {
  DataMgr& dm = DataMgr::get();
  PlayerStore& store = dm.store();
  PlayerStore::Batch batch(store, "login");
  const std::string today = getTimeStr();

  if (firstTime) {
    for (const auto& [key, value] : firstRunValues(today)) store.put(key, value);
  }
  dm.solderFormationHM = readCounters(store, "solderFormation");
  dm.skillFormationHM = readCounters(store, "skillFormation");
  dm.heroFormationHM = readCounters(store, "heroFormation");

  // A new day: only a later one, so a clock set back gives no second daily reward.
  auto tasks = readTasks(store);
  if (isLaterDay(store.get("date"), today)) {
    store.put("date", today);
    store.put("dailyRewardGet", 0);
    if (!firstTime) {
      // The daily tasks are opened again, or added if missing; other tasks held keep their state.
      for (int32_t id : kDailyTasks) tasks->put(id, 0);
      store.put("taskGetFormation", Value(tasks));
      store.put("pass", 0);
    }
  }
  dm.taskGetFormationHM = tasks;
  // The badges count the tasks held, whatever the store said.
  dm.setTaskNum(tasks->getLength());
  // New tasks cannot outnumber the tasks held, so taskNum has to be set first: a saved 5 with 3
  // held gives 3.
  TaskPopup::setNewTaskNum(std::min(readInt(store, "newTaskNum", 3), dm.taskNum()));
  // The results of these three calls are dropped: they are made to replace unusable values in the
  // store.
  readInt(store, "pass", 0);
  readInt(store, "dailyReward", 1, 1, 8);
  readInt(store, "dailyRewardGet", 0, 0, 1);

  utils::GameClock& clock = utils::GameClock::current();
  // Has to come before catchUpStamina, since getServerTime() is not a number until this call.
  dm.setServerTime(clock.wallMs() * 0.001);
  const Value lastGive = store.get("last_give_token");
  if (lastGive.isNumber() && std::isfinite(lastGive.toNumber()) && lastGive.toNumber() >= 0) {
    dm.token_last_change_time = lastGive.toNumber();
  } else {
    dm.token_last_change_time = 0;
    store.put("last_give_token", 0.0);
  }
  dm.token_limit = readInt(store, "token_limit", kTokenLimit, 1);
  // At least 1, because catchUpStamina divides by the period.
  dm.token_recover = readInt(store, "token_recover", kTokenRecover, 1);
  catchUpStamina();

  auto values = host::make<host::PlainObject>();
  values->set("diamond", readInt(store, "diamond", 0));
  values->set("token", readInt(store, "token", kTokenLimit));
  for (int32_t i = 1; i <= kConsumableSkills; ++i) {
    const std::string key = "skillNum" + std::to_string(i);
    values->set(key, readInt(store, key, i == 1 ? 1 : 0));
  }
  dm.userData()->initDatas(Value(values));

  dm.chapterData->hotChapterNodeId = readInt(store, "hotChapterNodeId", 1, 1, kLastFrontier);
  dm.chapterData->readNodeStars(readText(store, "nodeStars"));
  dm.chapterData->readRewarded(readText(store, "rewarded"));

  // A level past the table's last record reads as that last record.
  const auto& skills = data::BaseConfig::get().skillCollection;
  for (int32_t type = 1; type <= kSkillTypes; ++type) {
    const std::string key = "skill" + std::to_string(type);
    int32_t level = readInt(store, key, 1, 1);
    // Counting down from the table's highest level keeps a damaged save's huge level from
    // costing billions of look-ups.
    int32_t highest = 1;
    if (skills) {
      for (const auto& vo : skills->getListByType(type))
        highest = std::max(highest, vo->skillLevel);
    }
    // A saved 99 in a table that ends at 10 becomes 10; the loop then steps down past gaps to a
    // level with a record. Without a table the level is 1.
    level = std::min(level, highest);
    while (level > 1 && !(skills && skills->getSkillVoByTypeAndLevel(type, level))) --level;
    if (!host::strictEquals(store.get(key), Value(level))) store.put(key, level);
    dm.userData()->setSkillLevel(type, level);
  }
  batch.commit();

  // A repeated login must not add a second listener; resetForTests uses the same flag to know
  // whether there is one to remove.
  if (!mListening) {
    mListening = true;
    host::desktop::NativeApplication::nativeApplication()->addEventListener(
        host::events::Event::ACTIVATE, host::Function(this, &NetManager::onActivate));
  }
  answer(callback, true);
}

std::string NetManager::getTimeStr() const {
  utils::GameClock& clock = utils::GameClock::current();
  const utils::LocalDate d = clock.localDate(clock.wallMs());
  char text[16];
  // isLaterDay compares days as text, so the padding to eight digits must stay. The day comes from
  // the wall clock, not from getServerTime().
  std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(d.year),
                static_cast<int>(d.month), static_cast<int>(d.day));
  return text;
}

// Adds the points earned since the period began and moves its start on by whole periods, so time
// already waited is not lost. With a limit of 5, a period of 600, 2 points and 1500 seconds
// elapsed, n is 2: stamina becomes 4, the start moves 1200 and 300 seconds stay counted. userData
// is not changed here; callers copy the stored token to it.
void NetManager::catchUpStamina() {
  DataMgr& dm = DataMgr::get();
  PlayerStore& store = dm.store();
  PlayerStore::Batch batch(store, "catchUpStamina");
  const double now = dm.getServerTime();
  const double period = dm.token_recover;
  int32_t token = readInt(store, "token", kTokenLimit);
  double start = dm.token_last_change_time;
  if (token >= dm.token_limit) {
    start = 0;
  } else {
    // No period running below the limit, or one that starts in the future (the
    // clock was set back): a period starts now.
    if (!(start > 0) || start > now) start = now;
    const double elapsed = now - start;
    if (elapsed >= period) {
      const double n = std::floor(elapsed / period);
      // Compared as a double, so a very long absence cannot overflow: the cast below is reached
      // only when n is smaller than the points missing.
      if (token + n >= dm.token_limit) {
        token = dm.token_limit;
        start = 0;
      } else {
        token += static_cast<int32_t>(n);
        start += n * period;
      }
    }
  }
  store.put("last_give_token", start);
  store.put("token", token);
  dm.token_last_change_time = start;
  batch.commit();
}

// Fits the recovery period to a new stamina value: reaching the limit stops it and dropping below
// starts one. A running period is left alone, so spending another point does not restart the wait.
void NetManager::applyTokenClockRule(int32_t token) {
  DataMgr& dm = DataMgr::get();
  double start = dm.token_last_change_time;
  if (token >= dm.token_limit) {
    start = 0;
  } else if (start == 0) {
    start = dm.getServerTime();
    if (std::isnan(start)) start = utils::GameClock::current().wallMs() * 0.001;
  }
  if (start == dm.token_last_change_time) return;
  dm.token_last_change_time = start;
  dm.store().put("last_give_token", start);
}

// A full bar or no running period gives the whole period. Otherwise the rest is rounded up: start
// 1000, period 600 and clock 1234.5 give 366. The clamp keeps an overdue period at 1 until
// catchUpStamina has run.
int32_t NetManager::tokenSecondsLeft() const {
  DataMgr& dm = DataMgr::get();
  const int32_t period = std::max(dm.token_recover, 1);
  const double start = dm.token_last_change_time;
  if (dm.userData()->token() >= dm.token_limit || !(start > 0)) return period;
  const double left = std::ceil(start + period - dm.getServerTime());
  return static_cast<int32_t>(std::clamp(left, 1.0, static_cast<double>(period)));
}

void NetManager::tokenRecover(const host::Function& callback) {
  DataMgr& dm = DataMgr::get();
  PlayerStore::Batch batch(dm.store(), "tokenRecover");
  catchUpStamina();
  dm.userData()->setToken(readInt(dm.store(), "token", kTokenLimit));
  batch.commit();
  answer(callback, true);
}

// Time spent in the background counts toward recovery, so stamina is worked out again on return.
// setToken is called only if the number changed.
void NetManager::onActivate() {
  DataMgr& dm = DataMgr::get();
  const int32_t before = dm.userData()->token();
  PlayerStore::Batch batch(dm.store(), "onActivate");
  catchUpStamina();
  const int32_t token = readInt(dm.store(), "token", kTokenLimit);
  if (token != before) dm.userData()->setToken(token);
  batch.commit();
}

// The stamina point is taken before loading, and missionComplete gives it back on a win. A restart
// skips the loading and keeps the layouts DataMgr already holds.
void NetManager::missionStart(int32_t missionId, const host::Function& callback, bool isRestart) {
  DataMgr& dm = DataMgr::get();
  if (dm.userData()->token() < 1) {
    answer(callback, false);
    return;
  }
  const auto& levels = data::BaseConfig::get().chapterNodeCollection;
  if (!levels || !levels->getItemById(missionId)) {
    mAssets->showAlert("该关卡不存在！");
    return;
  }
  mAssets->showLoading();
  {
    PlayerStore::Batch batch(dm.store(), "missionStart");
    const int32_t token = std::max(readInt(dm.store(), "token", kTokenLimit) - 1, 0);
    dm.store().put("token", token);
    dm.userData()->setToken(token);
    batch.commit();
  }
  const std::string mission = "missionId:" + std::to_string(missionId);
  host::ext::AnalyticsService::getInstance()->missionBegin(mission);
  if (isRestart) {
    answer(callback, true);
    return;
  }
  // The loader keeps the closure while it loads: the closure holds it weakly.
  std::weak_ptr<BattleAssets> loader = mAssets;
  // Progress may reach 1 more than once, and the flag lets the layouts be read and the callback
  // answered a single time. It is shared because copies of the closure must see the same flag.
  auto answered = std::make_shared<bool>(false);
  // Levels count from 1, so the division rounds up: a chapter's last level stays in it and the
  // next level belongs to the following chapter.
  const int32_t chapter = (missionId + userData::ChapterData::LEVELS_PER_CHAPTER - 1) /
                          userData::ChapterData::LEVELS_PER_CHAPTER;
  mAssets->loadBattle(chapter, [loader, answered, missionId, callback](double ratio) {
    // Progress that arrives after the loader was replaced and freed is dropped.
    auto assets = loader.lock();
    if (ratio != 1 || *answered || !assets) return;
    *answered = true;
    assets->hideLoading();
    DataMgr& data = DataMgr::get();
    const std::string id = std::to_string(missionId);
    // The layouts go in before the callback, so they are ready when it runs. Level 7 reads
    // "block_7" and "mission7_1".
    data.blockFormation->formatXml(missionId, assets->getXml("block_" + id));
    data.currEnemyFormation->formatXml(assets->getXml("mission" + id + "_1"));
    answer(callback, true);
  });
}

// Less than one star is a loss: it is reported, nothing is saved and the point taken at the start
// stays spent. A win returns the point, keeps the best star count, pays diamonds and may open the
// next level.
void NetManager::missionComplete(int32_t star, const host::Function& callback) {
  DataMgr& dm = DataMgr::get();
  const int32_t level = dm.currSelectedNode;
  const std::string mission = "missionId:" + std::to_string(level);
  if (star < 1) {
    host::ext::AnalyticsService::getInstance()->missionFailed(mission, "有点难");
    answer(callback, true);
    return;
  }
  star = std::min(star, 3);
  PlayerStore& store = dm.store();
  PlayerStore::Batch batch(store, "missionComplete");
  // The start's point comes back, above the limit too.
  const int32_t token = saturated(int64_t{readInt(store, "token", kTokenLimit)} + 1);
  store.put("token", token);
  dm.userData()->setToken(token);

  // Only a better result is stored: 2 stars after 3 leave the 3, though the reward below is still
  // paid for 2.
  if (dm.chapterData->starsOf(level) < star) {
    dm.chapterData->updateStarsToNode(level, star);
    const std::string text = dm.chapterData->nodeStarsText();
    utils::Logger::log({Value("过关：" + text)});
    store.put("nodeStars", text);
  }

  // Every win pays the reward of its star count.
  const auto& levels = data::BaseConfig::get().chapterNodeCollection;
  const auto node = levels ? levels->getItemById(level) : nullptr;
  const int32_t reward = node ? std::max(node->getRewardByStar(star), 0) : 0;
  const int32_t diamond = saturated(int64_t{readInt(store, "diamond", 0)} + reward);
  store.put("diamond", diamond);
  dm.userData()->setDiamond(diamond);

  // Only a win on the frontier moves it: with the frontier at 9, winning level 4 again leaves it,
  // and winning level 9 makes it 10. It stops at kLastFrontier.
  if (level == dm.chapterData->hotChapterNodeId && level < kLastFrontier) {
    dm.chapterData->hotChapterNodeId = level + 1;
    store.put("hotChapterNodeId", level + 1);
  }
  batch.commit();
  host::ext::AnalyticsService::getInstance()->missionCompleted(mission);
  answer(callback, true);
}

// The purchase is checked in full before anything is given or paid. "shop" adds num consumables of
// kind itemType, "tili" adds num stamina points, and "skill" raises the skill by one level and
// ignores num.
void NetManager::shopBuy(const std::string& type, int32_t itemType, int32_t price, int32_t num,
                         const host::Function& callback) {
  DataMgr& dm = DataMgr::get();
  PlayerStore& store = dm.store();
  PlayerStore::Batch batch(store, "shopBuy");
  const int32_t balance = readInt(store, "diamond", 0);
  // A negative price would raise the balance, so it is refused like one above it.
  bool known = price >= 0 && price <= balance;
  host::Ref<data::vo::SkillVo> nextLevel;
  if (type == "shop") {
    known = known && num >= 0 && itemType >= 1 && itemType <= kConsumableSkills;
  } else if (type == "tili") {
    known = known && num >= 0;
  } else if (type == "skill") {
    const auto current = dm.userData()->getSkillVoByType(itemType);
    const auto& skills = data::BaseConfig::get().skillCollection;
    if (current && skills) {
      // Null when the skill is at its last level, which refuses the purchase.
      nextLevel = skills->getSkillVoByTypeAndLevel(itemType, current->skillLevel + 1);
    }
    known = known && nextLevel;
  } else {
    known = false;
  }
  if (!known) {
    batch.commit();  // only values that read back repaired
    answer(callback, false);
    return;
  }
  if (type == "shop") {
    const std::string key = "skillNum" + std::to_string(itemType);
    store.put(key, saturated(int64_t{readInt(store, key, 0)} + num));
    dm.userData()->addSkill(itemType, num);
  } else if (type == "skill") {
    dm.userData()->setSkillLevel(itemType, nextLevel->skillLevel);
    store.put("skill" + std::to_string(itemType), nextLevel->skillLevel);
  } else {
    // Not capped at token_limit: 4 points plus 10 give 14, and catchUpStamina leaves a value above
    // the limit as it is.
    const int32_t token = saturated(int64_t{readInt(store, "token", kTokenLimit)} + num);
    store.put("token", token);
    dm.userData()->setToken(token);
  }
  store.put("diamond", balance - price);
  dm.userData()->setDiamond(balance - price);
  batch.commit();
  answer(callback, true);
}

void NetManager::openChapterBox(int32_t chapterId, int32_t boxIndex,
                                const std::vector<std::string>& skillArr,
                                const host::Function& callback) {
  DataMgr& dm = DataMgr::get();
  userData::ChapterData& chapters = *dm.chapterData;
  // Chests 1, 2 and 3 need 15, 30 and 45 stars in the chapter, and each opens once.
  if (boxIndex < 1 || boxIndex > 3 || chapters.isRewarded(chapterId, boxIndex) ||
      chapters.chapterStars(chapterId) < boxIndex * 15) {
    answer(callback, false);
    return;
  }
  PlayerStore& store = dm.store();
  PlayerStore::Batch batch(store, "openChapterBox");
  for (const std::string& entry : skillArr) {
    // An entry is a skill type as text: "2" adds one to "skillNum2", and a repeated entry adds
    // another. An unusable one is logged and skipped, and the chest still counts as opened.
    const int32_t type = Value(entry).toInt32();
    if (type < 1 || type > kConsumableSkills) {
      utils::Logger::error({Value("chest skill"), Value(entry)});
      continue;
    }
    const std::string key = "skillNum" + std::to_string(type);
    store.put(key, saturated(int64_t{readInt(store, key, 0)} + 1));
    dm.userData()->addSkill(type, 1);
  }
  const std::string chest = std::to_string(chapterId) + "_" + std::to_string(boxIndex);
  std::string text;
  // With "1_1" and "1_2" opened, adding "2_1" saves "1_1,1_2,2_1". The new chest joins the list
  // afterwards, or it would be in the text twice.
  for (const std::string& opened : chapters.rewarded) text += opened + ",";
  store.put("rewarded", text + chest);
  chapters.rewarded.push_back(chest);
  batch.commit();
  answer(callback, true);
}

// Takes the number left, not the number used, and changes the store alone; userData is not
// touched.
void NetManager::useSkill(int32_t left, int32_t type) {
  DataMgr::get().store().put("skillNum" + std::to_string(type), std::max(left, 0));
}

// Gives the first open task that matches, or null. Finished tasks and ids without a table record
// are passed over.
host::Ref<data::vo::TaskVo> NetManager::getTaskByTypeAndId(int32_t type, int32_t obj) const {
  const auto& held = DataMgr::get().taskGetFormationHM;
  const auto& tasks = data::BaseConfig::get().taskCollection;
  if (!held || !tasks) return nullptr;
  for (const auto& [key, state] : held->map()->entries()) {
    if (state.toInt32() == 1) continue;
    auto task = tasks->getItemById(key.toInt32());
    if (task && task->tasktype == type && task->object == obj) return task;
  }
  return nullptr;
}

// Adds num to the progress for objId and finishes the matching task once its target is reached.
// With a target of 10, a counter of 8 and num 5, progress is 13: the task is done and 3 stay on
// the counter for a later one.
void NetManager::updateTaskData(int32_t type, int32_t objId, int32_t num) {
  DataMgr& dm = DataMgr::get();
  PlayerStore& store = dm.store();
  const auto [counters, key] = progressOf(type);
  auto task = getTaskByTypeAndId(type, objId);
  if (!task || !dm.taskGetFormationHM) return;  // counts only toward a task held open
  PlayerStore::Batch batch(store, "updateTaskData");
  auto& held = *dm.taskGetFormationHM;
  const int64_t before = counters ? counters->getValue(objId).toInt32() : readInt(store, key, 0);
  const int32_t progress = saturated(std::max<int64_t>(before + num, 0));

  if (progress >= task->num) {
    task->traceInfor();
    // A follow-up already held is not added twice.
    if (task->next != 0 && !held.map()->has(task->next)) {
      held.put(task->next, 0);
      store.put("taskGetFormation", Value(dm.taskGetFormationHM));
      dm.setTaskNum(dm.taskNum() + 1);
      TaskPopup::setNewTaskNum(TaskPopup::newTaskNum() + 1);
    }
  }
  // Structured bindings are captured through init-captures: clang 14 cannot capture them.
  const auto saveCounter = [&store, &counters = counters, &key = key](int32_t obj, int32_t value) {
    if (counters) {
      counters->put(obj, value);
      store.put(key, Value(counters));
    } else {
      store.put(key, value);
    }
  };
  // Saved before the target test, so partial progress is kept too.
  saveCounter(objId, progress);
  if (progress < task->num) {
    batch.commit();
    return;
  }
  // Completion: the target comes off the counter of the task's object.
  const int32_t counter = counters ? counters->getValue(task->object).toInt32() : progress;
  saveCounter(task->object, std::max(counter - task->num, 0));
  // State 1 keeps the task held but hides it from getTaskByTypeAndId, so later progress cannot
  // finish it again.
  held.put(task->id, 1);
  store.put("taskGetFormation", Value(dm.taskGetFormationHM));
  if (dm.taskNum() != held.getLength()) {
    dm.setTaskNum(dm.taskNum() + 1);
  } else {
    TaskPopup::setNewTaskNum(TaskPopup::newTaskNum() - 1);
  }
  batch.commit();
}

// Null puts NoBattleAssets back, so missionStart can use mAssets without a check.
void NetManager::setBattleAssets(std::shared_ptr<BattleAssets> assets) {
  mAssets = assets ? std::move(assets) : std::make_shared<NoBattleAssets>();
}

// A reward outside 1 to maximum is refused, not cut down: with a maximum of 30, asking for 31 pays
// nothing.
void NetManager::videoReward(int32_t reward, int32_t maximum, const host::Function& callback) {
  if (reward <= 0 || reward > maximum) {
    answer(callback, false);
    return;
  }
  DataMgr& dm = DataMgr::get();
  PlayerStore& store = dm.store();
  PlayerStore::Batch batch(store, "videoReward");
  const int32_t diamond = saturated(int64_t{readInt(store, "diamond", 0)} + reward);
  store.put("diamond", diamond);
  batch.commit();
  dm.userData()->setDiamond(diamond);
  answer(callback, true);
}

namespace {

// The day the share count belongs to and the count, as they stand today: a later day than
// the stored one starts again from 0; an earlier one (the clock set back) keeps the stored
// day and count.
std::pair<std::string, int32_t> shareDay(const PlayerStore& store, const std::string& today) {
  const Value date = store.get("shareDate");
  if (isLaterDay(date, today)) return {today, 0};
  const Value count = store.get("shareCount");
  // isLaterDay returns true for anything but an eight-digit string, so the pointer is not null
  // here. An unusable count reads as 0.
  return {*date.stringPointer(), wholeIn(count, 0, kIntMax) ? count.toInt32() : 0};
}

}  // namespace

// Pays for the first three shares of a day and refuses the fourth. Day and count are saved
// together, because shareDay needs both to tell whether the count still applies.
void NetManager::shareReward(const host::Function& callback) {
  DataMgr& dm = DataMgr::get();
  PlayerStore& store = dm.store();
  const auto [day, count] = shareDay(store, getTimeStr());
  if (count >= kPaidSharesADay) {
    answer(callback, false);
    return;
  }
  PlayerStore::Batch batch(store, "shareReward");
  const int32_t diamond = saturated(int64_t{readInt(store, "diamond", 0)} + kShareReward);
  store.put("diamond", diamond);
  store.put("shareDate", day);
  store.put("shareCount", count + 1);
  batch.commit();
  dm.userData()->setDiamond(diamond);
  answer(callback, true);
}

int32_t NetManager::sharesLeftToday() const {
  // The min keeps the result from going below 0: one share counted leaves 2, and a saved 7 leaves
  // 0.
  return kPaidSharesADay -
         std::min(shareDay(DataMgr::get().store(), getTimeStr()).second, kPaidSharesADay);
}

void NetManager::resetForTests() {
  if (theNetManager() && theNetManager()->mListening) {
    // The listener is bound to this instance, so it has to be removed while the instance still
    // exists.
    host::desktop::NativeApplication::nativeApplication()->removeEventListener(
        host::events::Event::ACTIVATE,
        host::Function(theNetManager().get(), &NetManager::onActivate));
  }
  theNetManager() = nullptr;
}

}  // namespace com::quillmoth::manager
