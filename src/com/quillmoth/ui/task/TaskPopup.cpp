/*
 * Fills the task list and pays out claimed tasks. Loading ends in assetsLoaded, which must make
 * the scroll panel before showTask can put rows into it. While the rows are being built, the
 * counter maps in DataMgr are swapped for copies and then put back, so building the list spends
 * nothing of the player's. Touches from the skin and from the rows arrive at one listener, which
 * tells the buttons apart by image name and either closes the popup or passes the image to claim.
 * Both paths write the player's state inside a PlayerStore batch.
 */
#include "com/quillmoth/ui/task/TaskPopup.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "com/quillmoth/components/sound/SoundManager.h"
#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/TaskCollection.h"
#include "com/quillmoth/data/vo/TaskVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/manager/PlayerStore.h"
#include "com/quillmoth/ui/task/TaskItem.h"
#include "com/quillmoth/utils/Logger.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchEvent.h"
#include "engine/events/TouchPhase.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/display/SymImage.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"
#include "tovan/util/LSOManager.h"

namespace com::quillmoth::ui::task {

using components::utils::HashMap;
using engine::display::DisplayObject;
using host::Ref;
using host::Value;
using manager::DataMgr;
using manager::PlayerStore;
using tovan::engine::sym::display::SymImage;
using tovan::engine::sym::display::SymMovieClip;

namespace {

constexpr const char* kTaskPopupPackage = "task";
constexpr double kRowHeight = 150;

// The count lives in a function-local static, so it is 0 from the first call on, and the static
// getter and setter share it without a popup being open.
int32_t& count() {
  static int32_t newTasks = 0;
  return newTasks;
}

// The nearest ancestor of `from` (itself excluded) that is a T.
template <class T>
T* nearest(DisplayObject& from) {
  for (DisplayObject* up = from.parent(); up; up = up->parent()) {
    if (auto* found = dynamic_cast<T*>(up)) return found;
  }
  return nullptr;
}

// The sum is made in 64 bits and then clamped, so it cannot wrap: 2147483647 plus 5 stays
// 2147483647.
int32_t addSaturated(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t TaskPopup::newTaskNum() { return count(); }

// A negative value is stored as 0, and the store receives the clamped count rather than the
// argument.
void TaskPopup::setNewTaskNum(int32_t value) {
  count() = std::max(value, 0);
  DataMgr::get().store().put("newTaskNum", count());
}

void TaskPopup::resetForTests() {
  count() = 0;
  passNum = 0;
}

TaskPopup::TaskPopup() {
  setAssetsScource(kTaskPopupPackage, {kTaskPopupPackage});
  holdWhileLoading();  // made and forgotten by its caller
}

TaskPopup::~TaskPopup() = default;

const host::ClassInfo& TaskPopup::staticClassInfo() {
  static const host::ClassInfo info("com.quillmoth.ui.task::TaskPopup",
                                    &BaseView::staticClassInfo());
  return info;
}

const host::ClassInfo& TaskPopup::classInfo() const { return staticClassInfo(); }

void TaskPopup::assetsLoaded() {
  // Kept as a member because claim makes the reward clip from the same package long after loading
  // is over.
  _sym = _symAssetManager ? _symAssetManager->getSym(kTaskPopupPackage) : nullptr;
  if (!_sym) {
    utils::Logger::error({Value("TaskPopup: package task is not loaded")});
    return;
  }
  _sym->setFps(24);
  sprite = _sym->createSprite("spr_task");
  addChild(sprite);
  addEventListener(engine::events::TouchEvent::TOUCH, host::Function(this, &TaskPopup::onTouch));
  scrollPanel = host::make<tovan::engine::display::ScrollContainer>();
  addChild(scrollPanel);
  scrollPanel->setX(37);
  scrollPanel->setY(88);
  scrollPanel->setWidth(458);
  scrollPanel->setHeight(460);
  scrollPanel->setHorizontalScrollPolicy("off");
  // The game gives its lists no scroll bar skins.
  scrollPanel->setScrollBarDisplayMode(widgets::controls::Scroller::SCROLL_BAR_DISPLAY_MODE_NONE);
  showTask();
  show(true, host::Function());
}

void TaskPopup::showTask() {
  DataMgr& dm = DataMgr::get();
  if (!dm.taskGetFormationHM) return;
  const Ref<host::Array> keys = dm.taskGetFormationHM->getKeys();
  // Read before the loop, since the rows draw on passNum while setData runs.
  passNum = tovan::util::LSOManager::get("pass").toInt32();
  utils::Logger::log({Value("可领取的任务。。。。。。。。。。。"), Value(keys)});

  // The rows share out copies of the counters; the player's own stay as they are.
  const Ref<HashMap> soldiers = dm.solderFormationHM, skills = dm.skillFormationHM,
                     elements = dm.heroFormationHM;
  // The local references hold the player's maps while DataMgr points at the copies. Each setData
  // call has to fall between this swap and the restore after the loop.
  dm.solderFormationHM = HashMap::changeToHashMap(Value(soldiers), true);
  dm.skillFormationHM = HashMap::changeToHashMap(Value(skills), true);
  dm.heroFormationHM = HashMap::changeToHashMap(Value(elements), true);

  const auto& tasks = data::BaseConfig::get().taskCollection;
  // Counts the rows made rather than the keys read, so a skipped task leaves no gap: the second
  // row made stands at 150 whatever its index in keys.
  int32_t row = 0;
  for (uint32_t i = 0; i < keys->length(); ++i) {
    // A held task without a record (logged by the lookup) gets no row.
    Ref<data::vo::TaskVo> task = tasks ? tasks->getItemById(keys->at(i).toInt32()) : nullptr;
    if (!task) continue;
    auto item = host::make<TaskItem>();
    scrollPanel->addScrollContainerItem(item);
    item->setY(row++ * kRowHeight);
    item->setData(task);
  }

  // An early return added above would have to restore these too, or the player would go on with
  // the used-up copies.
  dm.solderFormationHM = soldiers;
  dm.skillFormationHM = skills;
  dm.heroFormationHM = elements;
}

// Acts on the release of a touch, and only if the thing touched is an image; a release anywhere
// else on the popup is ignored.
void TaskPopup::onTouch(engine::events::TouchEvent* e) {
  if (!e->getTouch(this, engine::events::TouchPhase::ENDED)) return;
  auto* image = dynamic_cast<SymImage*>(e->target());
  if (!image) return;
  if (image->name() == "_btnHome") {
    DataMgr& dm = DataMgr::get();
    {
      // The subtraction must come before the reset, which would otherwise leave nothing to
      // subtract: a taskNum of 5 with 2 new tasks ends as 3 and 0.
      PlayerStore::Batch batch(dm.store(), "closeTasks");
      dm.setTaskNum(dm.taskNum() - newTaskNum());
      setNewTaskNum(0);
      batch.commit();
    }
    components::sound::SoundManager::get()->playSound("button", 1, 1, 0);
    removeFromParent(true);
  } else if (image->name() == "_bthGet") {
    claim(*image);
  }
}

// Pays the task of the row the button sits in. The task must still be in the held map; since a
// claim removes its id, a second claim of the same row ends in the error branch and pays nothing.
void TaskPopup::claim(SymImage& button) {
  // The clip and the row are the nearest of their kind above the image, however deep the
  // claim image sits in the clip's frame.
  SymMovieClip* clip = nearest<SymMovieClip>(button);
  TaskItem* row = nearest<TaskItem>(button);
  DataMgr& dm = DataMgr::get();
  const Ref<HashMap>& held = dm.taskGetFormationHM;
  if (!row || !row->taskVo() || !held || !held->containsKey(row->taskVo()->id)) {
    utils::Logger::error({Value("TaskPopup: claim outside a held task's row")});
    return;
  }
  const Ref<data::vo::TaskVo> task = row->taskVo();
  // A value of 1 in the held map marks the task as completed. It is read here because the entry is
  // removed below.
  const bool completed = held->getValue(task->id).toInt32() == 1;
  PlayerStore& store = dm.store();
  {
    PlayerStore::Batch batch(store, "claimTask");
    dm.setTaskNum(dm.taskNum() - 1);
    held->remove(task->id);
    store.put("taskGetFormation", Value(held));
    if (!completed) {
      // Claimed on a counter that reached the target: the target comes off the stored counter,
      // as completion takes it, so the same progress cannot pay another task.
      const auto [counters, key] = manager::NetManager::progressOf(task->tasktype);
      // A type with a map of counters lowers the entry of the task's object; without a map, key
      // names a single number in the store. With a num of 5, a counter of 7 becomes 2 and a
      // counter of 3 becomes 0.
      if (counters) {
        counters->put(task->object,
                      std::max(counters->getValue(task->object).toInt32() - task->num, 0));
        store.put(key, Value(counters));
      } else {
        store.put(key, std::max(store.get(key).toInt32() - task->num, 0));
      }
    }
    const Ref<userData::UserData>& user = dm.userData();
    if (user) {
      user->setDiamond(addSaturated(user->diamond(), task->caiyu));
      store.put("diamond", user->diamond());
    }
    batch.commit();
  }
  // The row stays in the list after the claim, so its touches are switched off and its clip leaves
  // the button frame.
  row->setTouchable(false);
  if (clip) clip->gotoAndStop(Value(1), true);
  // Added to the row, so it scrolls with it. It plays once, and a package without the clip costs
  // only the effect, as the reward is already committed.
  if (Ref<SymMovieClip> done = _sym ? _sym->createMovieClip("mc_lingqu") : nullptr) {
    done->setLoop(false);
    done->setTouchable(false);
    done->setX(300);
    done->setY(70);
    row->addChild(done);
    done->play();
  }
}

}  // namespace com::quillmoth::ui::task
