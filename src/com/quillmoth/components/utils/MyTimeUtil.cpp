/*
 * Turns date texts into milliseconds and second counts into countdown texts. Parsing cuts the text
 * at its first blank, reads each half as separated whole numbers and lets the C library build the
 * time. Both countdown formatters share one split into hours, minutes and seconds.
 */
#include "com/quillmoth/components/utils/MyTimeUtil.h"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <vector>

#include "engine/utils/formatString.h"

namespace com::quillmoth::components::utils {

namespace {

std::string twoDigits(int64_t v) {
  std::string t = std::to_string(v);
  return t.size() == 1 ? "0" + t : t;
}

struct Split {
  int64_t h, m, sec;
};

// Hours are not capped at a day: 3700 gives 1 h, 1 m, 40 s, and 90061 gives 25 h, 1 m, 1 s.
Split split(int64_t s) {
  int64_t h = s / 3600;
  int64_t r = s - h * 3600;
  int64_t m = r / 60;
  return {h, m, r - m * 60};
}

std::vector<int> numbers(std::string_view text, char sep) {
  std::vector<int> out;
  size_t start = 0;
  // The test is <= so that a trailing separator yields one last empty piece, which fails to parse
  // and rejects the whole text.
  while (start <= text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    int v = 0;
    auto part = text.substr(start, end - start);
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || p != part.data() + part.size()) return {};
    out.push_back(v);
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<double> MyTimeUtil::parseString(std::string_view dataString) {
  size_t blank = dataString.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  auto date = numbers(dataString.substr(0, blank), '-');
  auto time = numbers(dataString.substr(blank + 1), ':');
  if (date.size() != 3 || time.size() != 3) return std::nullopt;
  std::tm tm{};
  tm.tm_year = date[0] - 1900;
  tm.tm_mon = date[1] - 1;
  tm.tm_mday = date[2];
  tm.tm_hour = time[0];
  tm.tm_min = time[1];
  tm.tm_sec = time[2];
  // Negative lets mktime decide whether daylight saving applies on that date; zero would force
  // standard time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<double>(t) * 1000.0;
}

std::string MyTimeUtil::convertStringToDate(int32_t s, int32_t type) {
  if (s < 1) return type == 1 ? "00:00" : "00:00:00";
  Split p = split(s);
  if (type == 1) return twoDigits(p.m) + ":" + twoDigits(p.sec);
  return twoDigits(p.h) + ":" + twoDigits(p.m) + ":" + twoDigits(p.sec);
}

std::string MyTimeUtil::convertStringToDate2(int32_t s) {
  if (s < 1) return "00:00:00";
  Split p = split(s);
  int64_t days = p.h / 24;
  int64_t hours = p.h - days * 24;
  using V = host::Value;
  // Only the two or three largest units are shown: 90061 s has 25 hours, so 1 day and 1 hour
  // remain, and the odd second is dropped.
  if (days >= 1) {
    return engine::utils::formatString("{0}天 {1}小时 {2}分",
                                       {V(double(days)), V(double(hours)), V(double(p.m))});
  }
  if (hours >= 1)
    return engine::utils::formatString("{0}小时 {1}分", {V(double(hours)), V(double(p.m))});
  if (p.m >= 1)
    return engine::utils::formatString("{0}分 {1}秒", {V(double(p.m)), V(double(p.sec))});
  return engine::utils::formatString("{0}秒", {V(double(p.sec))});
}

}  // namespace com::quillmoth::components::utils
