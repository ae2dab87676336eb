/*
 * Shows one task with its progress and reward, and settles that progress against counters shared
 * with other tasks. setData reads the task's state from DataMgr and its counter from TaskPopup or
 * NetManager, writes the texts, then puts back what the task leaves of the counter. Rows filled
 * one after another therefore divide one counter between them, and the order in which they are
 * filled decides who gets it.
 */
#include "com/quillmoth/ui/task/TaskItem.h"

#include <string>

#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/data/BaseConfig.h"
#include "com/quillmoth/data/SoldierCollection.h"
#include "com/quillmoth/data/vo/SoliderVo.h"
#include "com/quillmoth/data/vo/TaskVo.h"
#include "com/quillmoth/manager/DataMgr.h"
#include "com/quillmoth/manager/NetManager.h"
#include "com/quillmoth/ui/BaseLoaderCache.h"
#include "com/quillmoth/ui/task/TaskPopup.h"
#include "engine/text/TextField.h"
#include "host/core/ClassInfo.h"
#include "tovan/engine/sym/Sym.h"
#include "tovan/engine/sym/SymAssetManager.h"
#include "tovan/engine/sym/display/SymMovieClip.h"
#include "tovan/engine/sym/display/SymSprite.h"

namespace com::quillmoth::ui::task {

using host::Value;
using tovan::engine::sym::display::SymMovieClip;
using tovan::engine::sym::display::SymSprite;

namespace {

constexpr const char* kTaskItemPackage = "task";

// The task kinds here are the ones setData switches on; an unknown kind gets an empty title.
const char* kindName(int32_t kind) {
  switch (kind) {
    case 1:
      return "消灭兵种";
    case 2:
      return "指定关卡";
    case 3:
      return "消除元素";
    case 4:
      return "使用道具";
    default:
      return "";
  }
}

// The clip of that name in the row's layout, also when the art places it in a box of its own.
host::Ref<SymMovieClip> findClip(const engine::display::DisplayObjectContainer& root,
                                 const std::string& name) {
  // Searches depth first in child order and returns the first match, so a clip inside an earlier
  // box wins over a later direct child.
  for (int i = 0; i < root.numChildren(); ++i) {
    host::Ref<engine::display::DisplayObject> child = root.getChildAt(i);
    if (auto* clip = dynamic_cast<SymMovieClip*>(child.get()); clip && clip->name() == name)
      return host::Ref<SymMovieClip>(clip);
    if (auto* box = dynamic_cast<engine::display::DisplayObjectContainer*>(child.get())) {
      if (auto found = findClip(*box, name)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// The position in the table is the type, so the empty entries at 0 and 7 hold their places and
// must stay. Types outside 0 to 11 give an empty name instead of reading past the table.
const char* TaskItem::skillName(int32_t type) {
  static const char* const kNames[] = {"",        "地雷",    "旋风",     "布障",
                                       "维修",    "流星雨",  "充能速度", "",
                                       "元素·紫", "元素·红", "元素·绿",  "元素·白"};
  return type >= 0 && type < static_cast<int32_t>(std::size(kNames)) ? kNames[type] : "";
}

TaskItem::TaskItem() {
  host::Ref<tovan::engine::sym::Sym> sym;
  if (auto loader = BaseLoaderCache::getLoader(kTaskItemPackage, false))
    sym = loader->getSym(kTaskItemPackage);
  if (sym) _sprite = sym->createSprite("spr_item");
  // Without the symbol the row is an empty sprite, and the checks in setData skip the parts it
  // lacks.
  if (!_sprite) _sprite = host::make<SymSprite>();
  _taskNameTxt = _sprite->getTextField("_taskNameTxt");
  _taskReqTxt = _sprite->getTextField("_taskReqTxt");
  _taskRewardTxt = _sprite->getTextField("_taskRewardTxt");
  mcBtn = _sprite->getMovie("_mcBtn");
  if (!mcBtn) mcBtn = findClip(*_sprite, "_mcBtn");
  // Frame 1 is the look of an open task; setData moves the clip to frame 0 once the task is
  // reached or its state is 1.
  if (mcBtn) mcBtn->gotoAndStop(Value(1), true);
  addChild(_sprite);
}

TaskItem::~TaskItem() = default;

const host::ClassInfo& TaskItem::staticClassInfo() {
  static const host::ClassInfo info(
      "com.quillmoth.ui.task::TaskItem",
      &tovan::engine::display::ScrollContainerItem::staticClassInfo());
  return info;
}

const host::ClassInfo& TaskItem::classInfo() const { return staticClassInfo(); }

// More than a redraw: for an open task it also lowers the shared counter. A second call for the
// same task without refilling the counters starts from the remainder, so a task that showed 3/5
// would then show 0/5.
void TaskItem::setData(const host::Ref<data::vo::TaskVo>& task) {
  _taskVo = task;
  if (!task) return;
  if (_taskNameTxt) _taskNameTxt->setText(kindName(task->tasktype));

  const auto& held = manager::DataMgr::get().taskGetFormationHM;
  const int32_t state = held ? held->getValue(task->id).toInt32() : 0;
  // Kind 2 counts passed levels in the single number TaskPopup::passNum; the other kinds look up a
  // map by the task's object. A null map counts as zero progress.
  const host::Ref<components::utils::HashMap> counters =
      task->tasktype == 2 ? nullptr : manager::NetManager::progressOf(task->tasktype).first;
  const int32_t counter = task->tasktype == 2
                              ? TaskPopup::passNum
                              : (counters ? counters->getValue(task->object).toInt32() : 0);
  const bool reached = counter >= task->num;
  // Caps the display at the goal. With a goal of 5, a counter of 12 shows 5/5 and a counter of 3
  // shows 3/5; state 1 shows 5/5 whatever the counter holds.
  const int32_t count = state == 1 || reached ? task->num : counter;
  const std::string progress = std::to_string(count) + "/" + std::to_string(task->num);
  const std::string target = std::to_string(task->num);

  std::string requirement;
  switch (task->tasktype) {
    case 1: {
      const auto& soldiers = data::BaseConfig::get().soliderCollection;
      // A soldier without a record is logged by the lookup and named empty.
      auto soldier = soldiers ? soldiers->getItemById(task->object) : nullptr;
      requirement =
          "消灭" + (soldier ? soldier->soliderName : std::string()) + target + "个  " + progress;
      break;
    }
    case 2:
      // Only object -1, meaning any level, gets a text here.
      if (task->object == -1) requirement = "随意过关" + target + "次  " + progress;
      break;
    case 3:
      requirement = std::string("消除") + skillName(task->object) + target + "个  " + progress;
      break;
    case 4:
      requirement = std::string("使用") + skillName(task->object) + target + "次  " + progress;
      break;
    default:
      break;
  }
  // Kind 2 with a particular level keeps the symbol's own text.
  if (_taskReqTxt && !requirement.empty()) _taskReqTxt->setText(requirement);
  if (_taskRewardTxt) _taskRewardTxt->setText("奖励彩玉" + std::to_string(task->caiyu));

  // Two open tasks on the same object, needing 5 and then 10, with a counter of 12: the first
  // shows 5/5 and leaves 7, the second shows 7/10 and leaves 0. A task in state 1 takes nothing,
  // so its goal is not deducted again.
  if (state != 1) {
    // An open task takes its share of the counter: what it needs once reached, else all of it.
    const int32_t left = reached ? counter - task->num : 0;
    if (task->tasktype == 2) {
      TaskPopup::passNum = left;
    } else if (counters) {
      // The put changes the map that NetManager handed out, which is how the next row sees the
      // remainder.
      counters->put(task->object, left);
    }
  }
  if (mcBtn && (state == 1 || reached)) mcBtn->gotoAndStop(Value(0), true);
}

}  // namespace com::quillmoth::ui::task
