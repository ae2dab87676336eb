// Date parsing and countdown texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace com::quillmoth::components::utils {

class MyTimeUtil {
 public:
  MyTimeUtil() = delete;

  // "2015-06-18 09:05:00" as local time, in ms since 1970 (a Date's time);
  // nothing for a text that is not of that form.
  static std::optional<double> parseString(std::string_view dataString);
  // Type 1: "mm:ss" (hours dropped, so 3700 s gives "01:40"); any other type
  // "hh:mm:ss". Below 1 s: "00:00" / "00:00:00".
  static std::string convertStringToDate(int32_t s, int32_t type);
  // In words: "1天 1小时 1分", "1小时 1分", "1分 1秒" or "59秒".
  static std::string convertStringToDate2(int32_t s);
};

}  // namespace com::quillmoth::components::utils
