// Internal helpers of the molds' XML writers: each writer builds its element
// as text, children included, and the outer writer parses it once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace reel::mold::xmltext {

// The shortest decimal text of a number, as the host writes numbers.
std::string number(double n);
// Numbers joined by ",".
std::string numbers(std::initializer_list<double> ns);
// Appends ` name="value"` with the value escaped for an attribute.
void attribute(std::string& out, std::string_view name, std::string_view value);

}  // namespace reel::mold::xmltext
