// The task list of the chapter map: one row per task the player holds, with its progress, its
// premium-currency reward and, once done, a claim button. Claiming pays the reward and takes
// the task off the player's list; the row stays, untouchable, until the popup closes. Made by
// the top bar and forgotten: it loads the package "task", shows itself and closes itself with
// disposal.
//
// The class also keeps the count of new tasks (the task badge), which the local game service
// and the result popup raise and lower, and which closing the popup clears.
#pragma once

#include <cstdint>

#include "com/quillmoth/ui/BaseView.h"

namespace engine::events {
class TouchEvent;
}
namespace tovan::engine::display {
class ScrollContainer;
}
namespace tovan::engine::sym {
class Sym;
namespace display {
class SymImage;
class SymSprite;
}  // namespace display
}  // namespace tovan::engine::sym
namespace com::quillmoth::data::vo {
class TaskVo;
}

namespace com::quillmoth::ui::task {

class TaskItem;

class TaskPopup : public BaseView {
 public:
  TaskPopup();
  ~TaskPopup() override;

  static const host::ClassInfo& staticClassInfo();
  const host::ClassInfo& classInfo() const override;

  void assetsLoaded() override;
  // One row per held task, 150 apart, in the task map's order.
  virtual void showTask();
  void onTouch(engine::events::TouchEvent* e);

  // The count of new tasks; the setter keeps it at 0 or more and saves "newTaskNum".
  static int32_t newTaskNum();
  static void setNewTaskNum(int32_t value);
  // The level-win counter ("pass") the rows share out while the list is built.
  static inline int32_t passNum = 0;

  host::Ref<tovan::engine::sym::Sym> _sym;
  host::Ref<tovan::engine::sym::display::SymSprite> sprite;
  host::Ref<tovan::engine::display::ScrollContainer> scrollPanel;

  // internal:
  static void resetForTests();

 private:
  void claim(tovan::engine::sym::display::SymImage& button);
};

}  // namespace com::quillmoth::ui::task
