/*
 * Collects a run's files in a staging folder and swaps them into the target in one commit. Each
 * write checks its path and records name and size; commit turns these records into the manifest
 * and works out which top-level entries the run owns. Ownership goes by whole entries: a run that
 * writes img/a.png replaces all of img. After a commit, further writes are refused.
 */
#include "assetgen/OutputFolder.h"

#include <algorithm>
#include <fstream>
#include <numeric>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace assetgen {

void checkRelativePath(std::string_view path) {
  auto refuse = [&](const char* why) {
    throw std::runtime_error("refusing to write '" + std::string(path) + "': " + why);
  };
  if (path.empty()) refuse("empty path");
  if (path.front() == '/') refuse("absolute path");
  if (path.find('\\') != std::string_view::npos) refuse("backslash in path");
  if (path.find('\0') != std::string_view::npos) refuse("NUL in path");
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2, finds an empty component and refuses the path.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") refuse("path leaves the output folder");
    start = end + 1;
  }
}

OutputFolder::OutputFolder(fs::path target) : target_(std::move(target)) {
  // A target given as "out/" has an empty filename; its parent path is "out", which gives the
  // sibling names below something to build on.
  if (target_.filename().empty()) target_ = target_.parent_path();
  staging_ = target_.parent_path() / ("." + target_.filename().string() + ".partial");
  fs::remove_all(staging_);  // left behind by a run that was killed
  fs::create_directories(staging_);
}

OutputFolder::~OutputFolder() {
  if (!committed_) {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(staging_, ec);
  }
}

void OutputFolder::write(std::string_view relativePath, std::span<const uint8_t> bytes) {
  if (committed_) throw std::logic_error("output folder already committed");
  checkRelativePath(relativePath);
  std::string rel(relativePath);
  // "manifest.txt" is reserved because commit writes that file itself.
  if (std::find(files_.begin(), files_.end(), rel) != files_.end() || rel == "manifest.txt")
    throw std::runtime_error("refusing to write '" + rel + "' twice");
  fs::path path = staging_ / rel;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show only now; the stream is therefore tested
  // after the close. Name and size are recorded only once that test has passed.
  out.close();
  if (!out) throw std::runtime_error("could not write '" + path.string() + "'");
  files_.push_back(rel);
  sizes_.push_back(bytes.size());
}

void OutputFolder::write(std::string_view relativePath, std::string_view text) {
  write(relativePath,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {

// The first component of a relative path.
std::string topLevel(const std::string& path) { return path.substr(0, path.find('/')); }

}  // namespace

void OutputFolder::commit() {
  // Sorts indices instead of files_, so that each name stays paired with its size and files()
  // keeps the order of writing.
  std::vector<size_t> order(files_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return files_[a] < files_[b]; });
  std::string manifest;
  std::set<std::string> owned;
  for (size_t i : order) {
    manifest += files_[i] + " " + std::to_string(sizes_[i]) + "\n";
    owned.insert(topLevel(files_[i]));
  }
  {
    std::ofstream out(staging_ / "manifest.txt", std::ios::binary | std::ios::trunc);
    out << manifest;
    out.close();
    if (!out) throw std::runtime_error("could not write the manifest");
  }
  // What the previous run wrote, so that entries it made and this one does not go too.
  // Only plain names are taken from it: the manifest never points outside the folder.
  std::set<std::string> previous;
  {
    // Without an earlier manifest the stream fails to open, the loop does not run and no old
    // entries are known.
    std::ifstream in(target_ / "manifest.txt");
    for (std::string path, size; in >> path >> size;) {
      const std::string entry = topLevel(path);
      if (!entry.empty() && entry != "." && entry != ".." && entry != "manifest.txt")
        previous.insert(entry);
    }
  }
  fs::create_directories(target_);
  fs::remove(target_ / "manifest.txt");
  const fs::path old = target_.parent_path() / ("." + target_.filename().string() + ".old");
  fs::remove_all(old);
  fs::create_directories(old);
  for (const std::string& entry : previous)
    if (!owned.count(entry) && fs::exists(target_ / entry))
      fs::rename(target_ / entry, old / entry);
  for (const std::string& entry : owned) {
    // The existing entry is moved aside first because a rename cannot replace a folder that has
    // content.
    if (fs::exists(target_ / entry)) fs::rename(target_ / entry, old / entry);
    fs::rename(staging_ / entry, target_ / entry);
  }
  fs::rename(staging_ / "manifest.txt", target_ / "manifest.txt");
  // Set before the cleanup, so that an error while removing the leftovers does not make a finished
  // swap count as uncommitted.
  committed_ = true;
  fs::remove_all(staging_);
  fs::remove_all(old);
}

}  // namespace assetgen
