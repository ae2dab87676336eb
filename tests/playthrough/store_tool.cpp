// Reads the player's store of a data folder back through the store's own API and prints it, one
// "key=value" line per key in key order, each value written as the run trace writes it (keyed
// maps rebuilt as the login rebuilds them). Each --put first stores a value, saved before the
// store is printed: true and false as Booleans, whole numbers as numbers, anything else as text.
// Exit status 1 when the store does not open or when a damaged store file was set aside (now or
// by an earlier run), 2 on bad arguments.
//
//   store_tool DATA_DIR [--put KEY=VALUE]...
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "com/quillmoth/components/utils/HashMap.h"
#include "com/quillmoth/utils/RunTrace.h"
#include "host/core/PlainObject.h"
#include "host/net/SharedObject.h"
#include "tovan/util/LSOManager.h"

namespace {

namespace fs = std::filesystem;
using com::quillmoth::components::utils::HashMap;

// Files the store renamed aside because they could not be read as a store.
std::vector<std::string> setAside(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".broken-") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

host::Value parsed(const std::string& text) {
  if (text == "true" || text == "false") return host::Value(text == "true");
  int32_t number = 0;
  const char* end = text.data() + text.size();
  if (!text.empty() && std::from_chars(text.data(), end, number).ptr == end)
    return host::Value(number);
  return host::Value(text);
}

int usage() {
  std::cerr << "usage: store_tool DATA_DIR [--put KEY=VALUE]... (DATA_DIR: a folder the game "
               "kept its data in)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !fs::is_directory(argv[1])) return usage();
  std::vector<std::pair<std::string, host::Value>> puts;
  for (int i = 2; i < argc; i += 2) {
    const std::string entry = i + 1 < argc ? argv[i + 1] : "";
    const size_t equals = entry.find('=');
    if (std::string(argv[i]) != "--put" || equals == 0 || equals == std::string::npos)
      return usage();
    puts.emplace_back(entry.substr(0, equals), parsed(entry.substr(equals + 1)));
  }
  host::net::SharedObject::setDataFolder(argv[1]);
  const host::Ref<host::net::SharedObject> store = host::net::SharedObject::getLocal(
      tovan::util::LSOManager::NAME, tovan::util::LSOManager::PATH);
  int status = 0;
  if (!store->isOpen()) {
    std::cerr << "store_tool: the store " << store->filePath() << " does not open\n";
    status = 1;
  }
  for (const std::string& name : setAside(argv[1])) {
    std::cerr << "store_tool: set aside: " << name << "\n";
    status = 1;
  }
  if (!puts.empty() && status == 0) {
    for (const auto& [key, value] : puts) store->data()->set(key, value);
    store->flush();
  }
  std::vector<std::string> keys = store->data()->keys();
  std::sort(keys.begin(), keys.end());
  for (const std::string& key : keys) {
    host::Value value = store->data()->get(key);
    if (host::Ref<HashMap> map = HashMap::changeToHashMap(value, false)) value = host::Value(map);
    std::cout << key << '=' << com::quillmoth::utils::RunTrace::format(value) << "\n";
  }
  host::net::SharedObject::resetForTests();
  return status;
}
