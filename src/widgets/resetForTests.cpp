#include "widgets/resetForTests.h"

#include "widgets/core/ValidationQueue.h"
#include "widgets/core/WidgetControl.h"

namespace widgets {

void resetForTests() {
  core::WidgetControl::resetForTests();
  core::ValidationQueue::resetForTests();
}

}  // namespace widgets
