// Quoting of the user's words in messages: what a command line or a script
// holds reaches the terminal safely and briefly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::runtime {

// The longest part of a word a message quotes, in bytes; a longer word is cut with "…".
inline constexpr size_t kMaxQuotedBytes = 64;

// `text` with control characters and invalid bytes escaped ("\n", "\t", "\x1b"), quotes
// and backslashes escaped, cut after `maxBytes` on a character boundary with "…".
std::string printable(std::string_view text, size_t maxBytes = std::string_view::npos);

// `word` printable, cut after kMaxQuotedBytes, in single quotes.
std::string quote(std::string_view word);

// The reason of the last failed system call, as the system words it ("No such file or
// directory").
std::string systemReason(int error);

}  // namespace host::runtime
