/*
 * Forwards one call to the static reset of each widget class listed, so that a test can start
 * without what an earlier one left in them. It keeps no state of its own.
 */
#include "widgets/resetForTests.h"

#include "widgets/controls/Button.h"
#include "widgets/controls/Check.h"
#include "widgets/controls/LayoutGroup.h"
#include "widgets/controls/ProgressBar.h"
#include "widgets/controls/ScrollContainer.h"
#include "widgets/controls/SimpleScrollBar.h"
#include "widgets/controls/TabBar.h"
#include "widgets/controls/TextInput.h"
#include "widgets/controls/ToggleButton.h"
#include "widgets/controls/text/TextFieldTextRenderer.h"
#include "widgets/core/ValidationQueue.h"
#include "widgets/core/WidgetControl.h"
#include "widgets/display/Scale3Image.h"
#include "widgets/display/Scale9Image.h"
#include "widgets/events/ExclusiveTouch.h"
#include "widgets/system/DeviceCapabilities.h"

namespace widgets {

void resetForTests() {
  // A class is reset only if it is named in this list. New static state in a class not yet here
  // needs a reset function there and a call here, or values set by one test carry over to the next
  // in the same process.
  core::WidgetControl::resetForTests();
  core::ValidationQueue::resetForTests();
  display::Scale9Image::resetForTests();
  display::Scale3Image::resetForTests();
  controls::Button::resetForTests();
  controls::ToggleButton::resetForTests();
  controls::Check::resetForTests();
  controls::ProgressBar::resetForTests();
  controls::LayoutGroup::resetForTests();
  controls::ScrollContainer::resetForTests();
  controls::TabBar::resetForTests();
  controls::TextInput::resetForTests();
  controls::text::TextFieldTextRenderer::resetForTests();
  controls::SimpleScrollBar::resetForTests();
  events::ExclusiveTouch::resetForTests();
  system::DeviceCapabilities::resetForTests();
}

}  // namespace widgets
