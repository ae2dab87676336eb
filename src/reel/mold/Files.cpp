/*
 * Splits names by plain text searches for the last dot and the last separator, without touching
 * the file system.
 */
#include "reel/mold/Files.h"

#include <cctype>

namespace reel::mold {

std::string Files::getDotSuffix(std::string_view filename) {
  const size_t dot = filename.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string s(filename.substr(dot + 1));
  const size_t query = s.find('?');
  // "a.png?v=2" gives "png", while "a.?x" keeps its query and gives "?x".
  if (query != std::string::npos && query != 0) s.resize(query);
  // The cast is needed because tolower is undefined for negative values, which bytes above 127
  // have where char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Files::stripDotSuffix(std::string_view filename) {
  const size_t dot = filename.rfind('.');
  return std::string(dot == std::string_view::npos ? filename : filename.substr(0, dot));
}

std::string Files::stripPath(std::string_view filename, std::string_view separator) {
  // rfind finds an empty separator at the end of the name, which would strip everything, so it
  // counts as not found.
  const size_t at = separator.empty() ? std::string_view::npos : filename.rfind(separator);
  return std::string(at == std::string_view::npos ? filename
                                                  : filename.substr(at + separator.size()));
}

std::string Files::stripPathAndDotSuffix(std::string_view filename, std::string_view separator) {
  // The path goes first, so that a dot in a folder name is not taken for the suffix: "a.b/c" gives
  // "c", where the other order would give "a".
  return stripDotSuffix(stripPath(filename, separator));
}

}  // namespace reel::mold
