/*
 * Builds the result by running one whole-text replacement pass per argument, each on the output of
 * the pass before, so the order of the arguments shows: "{0}" with "{1}" and "x" ends as "x", but
 * "{1}" with "x" and "{0}" ends as "{0}".
 */
#include "engine/utils/formatString.h"

#include <cstdio>
#include <utility>

namespace engine::utils {

namespace {

// Replaces every occurrence of `placeholder` in `text`, scanning left to
// right without rescanning inserted text.
void replaceAll(std::string& text, std::string_view placeholder, std::string_view replacement) {
  size_t found = text.find(placeholder);
  if (found == std::string::npos) return;
  std::string result;
  result.reserve(text.size() + replacement.size());
  size_t from = 0;
  while (found != std::string::npos) {
    result.append(text, from, found - from);
    result.append(replacement);
    // The search goes on in the unchanged source text, behind the placeholder, so a replacement
    // that contains its own placeholder cannot loop forever.
    from = found + placeholder.size();
    found = text.find(placeholder, from);
  }
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

}  // namespace

std::string formatString(std::string_view format, std::span<const host::Value> args) {
  std::string text(format);
  for (size_t i = 0; i < args.size(); ++i) {
    char placeholder[32];
    int length = std::snprintf(placeholder, sizeof placeholder, "{%zu}", i);
    replaceAll(text, std::string_view(placeholder, static_cast<size_t>(length)),
               args[i].toString());
  }
  return text;
}

std::string formatString(std::string_view format, std::initializer_list<host::Value> args) {
  return formatString(format, std::span<const host::Value>(args.begin(), args.size()));
}

}  // namespace engine::utils
