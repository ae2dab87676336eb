// The fuzz input read as an XML document, for the targets of readers that take a parsed
// document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/core/Error.h"
#include "host/core/XML.h"

// Null when the bytes are no XML document.
inline host::Ref<host::XML> xmlOf(const uint8_t* data, size_t size) {
  try {
    return host::XML::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const host::Error&) {
    return nullptr;
  }
}
