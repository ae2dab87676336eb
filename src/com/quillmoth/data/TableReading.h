// Reading record fields from a table element's attributes, as the tables are
// read throughout: int and uint fields take the attribute's number value (0
// when absent or not a number), Number fields the number (NaN for a text that
// is not one), String fields the text ("" when absent), Array fields the text
// split at every ",".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/XML.h"

namespace com::quillmoth::data {

int32_t intAttribute(const host::XML& record, std::string_view name);
uint32_t uintAttribute(const host::XML& record, std::string_view name);
double numberAttribute(const host::XML& record, std::string_view name);
std::string stringAttribute(const host::XML& record, std::string_view name);
std::vector<std::string> arrayAttribute(const host::XML& record, std::string_view name);

}  // namespace com::quillmoth::data
