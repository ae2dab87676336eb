#pragma once

#include "host/core/ClassInfo.h"

namespace widgets::layout {

// The by-name properties the row and the column layout share.
void addLinearLayoutProperties(host::PropertyTable& t);

}  // namespace widgets::layout
