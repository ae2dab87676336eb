#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "host/core/Value.h"

namespace engine::utils {

// Fills numbered placeholders: for each argument i in index order, every
// "{i}" in the text built so far becomes the text form of argument i (null
// gives "null"). A placeholder of index i that an earlier argument brought in
// is filled as well; placeholders without an argument stay. The argument's
// text is inserted as it stands ("$" has no special meaning).
std::string formatString(std::string_view format, std::span<const host::Value> args);
std::string formatString(std::string_view format, std::initializer_list<host::Value> args);

}  // namespace engine::utils
