/*
 * Formats numbers and attributes for the XML text that the molds assemble by appending to one
 * string.
 */
#include "reel/mold/XmlText.h"

#include "host/core/Value.h"

namespace reel::mold::xmltext {

std::string number(double n) { return host::Value(n).toString(); }

std::string numbers(std::initializer_list<double> ns) {
  std::string out;
  for (double n : ns) {
    // An empty text marks the first number, so no comma leads the list.
    if (!out.empty()) out += ',';
    out += number(n);
  }
  return out;
}

void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  for (char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // An XML parser turns a raw line break or tab inside an attribute into a space; character
      // references keep them intact.
      case '\n':
        out += "&#xA;";
        break;
      case '\r':
        out += "&#xD;";
        break;
      case '\t':
        out += "&#x9;";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

}  // namespace reel::mold::xmltext
