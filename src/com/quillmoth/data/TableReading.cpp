/*
 * Converts attribute text to typed values: the numeric readers share one text-to-number step and
 * differ only in the final narrowing.
 */
#include "com/quillmoth/data/TableReading.h"

#include "host/core/Value.h"

namespace com::quillmoth::data {

int32_t intAttribute(const host::XML& record, std::string_view name) {
  return host::toInt32(host::toNumber(record.attribute(name)));
}

uint32_t uintAttribute(const host::XML& record, std::string_view name) {
  return host::toUint32(host::toNumber(record.attribute(name)));
}

double numberAttribute(const host::XML& record, std::string_view name) {
  return host::toNumber(record.attribute(name));
}

std::string stringAttribute(const host::XML& record, std::string_view name) {
  return record.attribute(name);
}

std::vector<std::string> arrayAttribute(const host::XML& record, std::string_view name) {
  std::string text = record.attribute(name);
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      // The last piece has no comma after it. Empty pieces are kept: "4,,7" gives "4", "" and "7",
      // and an absent attribute gives one empty string, not an empty list.
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace com::quillmoth::data
