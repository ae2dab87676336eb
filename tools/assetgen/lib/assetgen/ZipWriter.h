#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Writes ZIP archives the game's reader takes: every entry at the root, in name order,
// deflated (or stored when that is smaller), with UTF-8 names (flag bit 11), one fixed
// time, the true sizes in the local headers (no data descriptors), then the central
// directory and the end record. The same entries give the same bytes.
class ZipWriter {
 public:
  // A second entry of one name is refused with the name.
  void add(const std::string& name, std::vector<uint8_t> bytes);
  void add(const std::string& name, const std::string& text);
  std::vector<uint8_t> bytes() const;

 private:
  struct Entry {
    std::string name;
    std::vector<uint8_t> data;
  };
  std::vector<Entry> entries_;
};

}  // namespace assetgen
