// One row of the task list, 150 points high: the task's kind, its requirement with the progress
// made, its reward, and the claim clip (frame 0 the claim button "_bthGet", frame 1 a task not
// yet done). Built from "spr_item" of the package "task", which the task popup holds loaded
// while its rows live.
#pragma once

#include "host/core/Object.h"
// The row header reads its container inline.
#include "tovan/engine/display/ScrollContainer.h"
#include "tovan/engine/display/ScrollContainerItem.h"

namespace engine::text {
class TextField;
}
namespace tovan::engine::sym::display {
class SymMovieClip;
class SymSprite;
}  // namespace tovan::engine::sym::display
namespace com::quillmoth::data::vo {
class TaskVo;
}

namespace com::quillmoth::ui::task {

class TaskItem : public tovan::engine::display::ScrollContainerItem {
 public:
  TaskItem();
  ~TaskItem() override;
  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  const host::Ref<data::vo::TaskVo>& taskVo() const { return _taskVo; }
  // Shows the task and takes its share of the progress counters: the rows of one list, in
  // order, share the counters of the player's state (the popup hands them copies), so a later
  // task of the same object sees what the earlier ones left.
  void setData(const host::Ref<data::vo::TaskVo>& task);

  // The requirement's name of a skill or element type ("" for none).
  static const char* skillName(int32_t type);

  host::Ref<data::vo::TaskVo> _taskVo;
  host::Ref<tovan::engine::sym::display::SymSprite> _sprite;
  // Frame 0: the claim button; frame 1: not claimable.
  host::Ref<tovan::engine::sym::display::SymMovieClip> mcBtn;
  host::Ref<engine::text::TextField> _taskNameTxt, _taskReqTxt, _taskRewardTxt;
};

}  // namespace com::quillmoth::ui::task
