// File-name utilities for the entries of an animation library archive.
#pragma once

#include <string>
#include <string_view>

namespace reel::mold {

class Files {
 public:
  Files() = delete;
  // Lower-case text after the last "." (cut before a "?" that is not its
  // first character); "" without a dot.
  static std::string getDotSuffix(std::string_view filename);
  // The text before the last "."; the whole name without one.
  static std::string stripDotSuffix(std::string_view filename);
  // The text after the last separator; the whole name without one.
  static std::string stripPath(std::string_view filename, std::string_view separator = "/");
  static std::string stripPathAndDotSuffix(std::string_view filename,
                                           std::string_view separator = "/");
};

}  // namespace reel::mold
