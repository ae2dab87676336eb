/*
 * Keeps two tables from mode name to factor pair, one for each alpha mode. They are filled with
 * the built-in modes on first use and shared by the whole process, so a registered mode affects
 * every later lookup. No lock guards them: callers on several threads must order registering and
 * looking up themselves.
 */
#include "engine/display/BlendMode.h"

#include <map>

#include "host/core/Error.h"

namespace engine::display {

namespace {

using Table = std::map<std::string, BlendMode::Factors, std::less<>>;

// Index 0: straight alpha, index 1: premultiplied alpha.
std::array<Table, 2> defaultTables() {
  std::array<Table, 2> t;
  // With "normal", a red of 1.0 at alpha 0.5 is scaled by sourceAlpha to 0.5 here. In the
  // premultiplied table it arrives as 0.5 already, so its source factor is one.
  t[0] = {{"none", {"one", "zero"}},
          {"normal", {"sourceAlpha", "oneMinusSourceAlpha"}},
          {"add", {"sourceAlpha", "destinationAlpha"}},
          {"multiply", {"destinationColor", "oneMinusSourceAlpha"}},
          {"screen", {"sourceAlpha", "one"}},
          {"erase", {"zero", "oneMinusSourceAlpha"}},
          {"below", {"oneMinusDestinationAlpha", "destinationAlpha"}}};
  t[1] = {{"none", {"one", "zero"}},
          {"normal", {"one", "oneMinusSourceAlpha"}},
          {"add", {"one", "one"}},
          {"multiply", {"destinationColor", "oneMinusSourceAlpha"}},
          {"screen", {"one", "oneMinusSourceColor"}},
          {"erase", {"zero", "oneMinusSourceAlpha"}},
          {"below", {"oneMinusDestinationAlpha", "destinationAlpha"}}};
  return t;
}

std::array<Table, 2>& tables() {
  static std::array<Table, 2> sBlendFactors = defaultTables();
  return sBlendFactors;
}

}  // namespace

const BlendMode::Factors& BlendMode::getBlendFactors(std::string_view mode,
                                                     bool premultipliedAlpha) {
  const Table& table = tables()[premultipliedAlpha ? 1 : 0];
  auto it = table.find(mode);
  if (it == table.end()) throw host::ArgumentError("Invalid blend mode");
  return it->second;
}

void BlendMode::register_(std::string_view name, std::string_view sourceFactor,
                          std::string_view destFactor, bool premultipliedAlpha) {
  Factors pair{std::string(sourceFactor), std::string(destFactor)};
  tables()[premultipliedAlpha ? 1 : 0][std::string(name)] = pair;
  // An existing pair for the other alpha mode is kept: a new name lands in both tables, while
  // registering "add" again changes one.
  Table& other = tables()[premultipliedAlpha ? 0 : 1];
  if (other.find(name) == other.end()) other.emplace(std::string(name), pair);
}

void BlendMode::resetForTests() { tables() = defaultTables(); }

}  // namespace engine::display
