// What the decoders keep of the byte sequences they decoded, for a process that decodes the same
// files over and over: the test programs start the whole game many times in one process, and
// decoding its art and sounds again each time cost most of their run. Off unless the process
// turns it on. A kept result is found only for the very same bytes (compared in full) and the
// same settings, so it is the result a fresh decode would give.
//
//   host::utils::setDecodeMemo(true);           // once, at the start of a test program
//   static DecodeMemo<Image> memo;               // beside a decoder
//   if (const Image* kept = memo.find(bytes, settings)) return *kept;
//   Image image = decode(bytes);
//   memo.keep(bytes, settings, image);
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace host::utils {

// Whether decoders keep what they decoded. Turning it off (or on again) forgets all they kept.
bool decodeMemoOn();
void setDecodeMemo(bool on);

namespace detail {
// Counts the switches of the memo, so that every memo forgets at the next switch.
std::uint64_t decodeMemoGeneration();
}  // namespace detail

template <class T>
class DecodeMemo {
 public:
  // The result kept for these bytes decoded with these settings; null when there is none or the
  // memo is off.
  const T* find(std::span<const std::uint8_t> bytes, std::string_view settings) {
    if (!current()) return nullptr;
    auto [first, last] = mEntries.equal_range(keyOf(bytes));
    for (auto it = first; it != last; ++it) {
      const Entry& entry = it->second;
      if (entry.settings == settings &&
          std::equal(entry.bytes.begin(), entry.bytes.end(), bytes.begin(), bytes.end()))
        return &entry.value;
    }
    return nullptr;
  }

  // Keeps the result of decoding these bytes with these settings (nothing while the memo is off).
  void keep(std::span<const std::uint8_t> bytes, std::string_view settings, T value) {
    if (!current()) return;
    mEntries.emplace(keyOf(bytes), Entry{std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                         std::string(settings), std::move(value)});
  }

 private:
  struct Entry {
    std::vector<std::uint8_t> bytes;
    std::string settings;
    T value;
  };

  static std::size_t keyOf(std::span<const std::uint8_t> bytes) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  // Whether the memo is on, having forgotten what it kept before the last switch.
  bool current() {
    const std::uint64_t generation = detail::decodeMemoGeneration();
    if (generation != mGeneration) {
      mEntries.clear();
      mGeneration = generation;
    }
    return decodeMemoOn();
  }

  std::unordered_multimap<std::size_t, Entry> mEntries;
  std::uint64_t mGeneration = 0;
};

}  // namespace host::utils
