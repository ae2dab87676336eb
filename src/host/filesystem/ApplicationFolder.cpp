/*
 * Turns a location string into a file path and lets it through only when it lies in one folder
 * held for the whole process. Parsing comes first and touches no file: candidateOf strips, decodes
 * and folds the text into an absolute path. resolve then follows links and compares the result
 * with the folder component by component, while locate runs that check and hands back the
 * unfollowed name. urlOf goes the other way, from a path to an "app:/" URL.
 */
#include "host/filesystem/ApplicationFolder.h"

#include <unistd.h>

#include <system_error>

#include "host/core/decodeURI.h"

namespace host::filesystem {

namespace fs = std::filesystem;

namespace {

// Reads the Linux link to the running binary; when it can't be read, the current directory takes
// its place.
fs::path executableFolder() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return fs::current_path();
  return exe.parent_path();
}

// Links must be followed here because resolve compares link-free candidates with this folder: a
// folder kept under a linked name would match none of them. On an error the path is only made
// absolute and folded.
fs::path canonicalFolder(const fs::path& folder) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(fs::absolute(folder), error);
  return error ? fs::absolute(folder).lexically_normal() : result;
}

// The one stored folder, worked out on first use. path() hands out a reference to it, so a later
// setPath shows through references already taken.
fs::path& folderStorage() {
  static fs::path folder = canonicalFolder(executableFolder());
  return folder;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Whether `file` is the folder itself or lies below it (both normalised).
bool isInside(const fs::path& file, const fs::path& folder) {
  // Comparing components rather than characters keeps "/opt/game2/a" out of "/opt/game", though
  // the text begins the same.
  auto f = file.begin();
  for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *d) return false;
  }
  return true;
}

}  // namespace

const fs::path& ApplicationFolder::path() { return folderStorage(); }

void ApplicationFolder::setPath(const fs::path& folder) {
  folderStorage() = canonicalFolder(folder.empty() ? executableFolder() : folder);
}

namespace {

// The absolute path a location names, links not followed; nothing for no location of this host.
std::optional<fs::path> candidateOf(std::string_view location) {
  std::string text(location);
  // Query and fragment parts name no file.
  if (size_t cut = text.find_first_of("?#"); cut != std::string::npos) text.resize(cut);
  fs::path candidate;
  if (startsWith(text, "app:/")) {
    try {
      // Decoding comes after the cut above, so an escaped "%3F" stays in the name:
      // "app:/a%3Fb?v=2" gives "a?b". relative_path drops leading slashes, as joining an absolute
      // path would replace the folder.
      candidate =
          ApplicationFolder::path() / fs::path(decodeURIComponent(text.substr(5))).relative_path();
    } catch (const URIError&) {
      return std::nullopt;
    }
  } else if (startsWith(text, "file://")) {
    fs::path p;
    try {
      p = decodeURIComponent(text.substr(7));
    } catch (const URIError&) {
      return std::nullopt;
    }
    if (!p.is_absolute()) return std::nullopt;
    candidate = p;
  } else if (text.find("://") != std::string::npos || text.empty() ||
             text.find('\0') != std::string::npos) {
    return std::nullopt;
  } else {
    // A plain path is not percent-decoded. An absolute one may still point anywhere at this stage;
    // resolve does the refusing.
    fs::path p = text;
    candidate = p.is_absolute() ? p : ApplicationFolder::path() / p;
  }
  return candidate.lexically_normal();
}

}  // namespace

std::optional<fs::path> ApplicationFolder::locate(std::string_view location) {
  if (!resolve(location)) return std::nullopt;
  std::optional<fs::path> lexical = candidateOf(location);
  // Folding ".." before following links may name another file: that one must be inside too.
  if (!lexical || !resolve(lexical->string())) return std::nullopt;
  return lexical;
}

std::optional<fs::path> ApplicationFolder::resolve(std::string_view location) {
  std::optional<fs::path> candidate = candidateOf(location);
  if (!candidate) return std::nullopt;
  std::error_code error;
  // Follows symbolic links of the part that exists and folds "..".
  fs::path resolved = fs::weakly_canonical(*candidate, error);
  if (error) return std::nullopt;
  if (!isInside(resolved, path())) return std::nullopt;
  return resolved;
}

std::string ApplicationFolder::urlOf(const fs::path& file) {
  fs::path relative = file.lexically_relative(path());
  std::string url = "app:/";
  static const char* hex = "0123456789ABCDEF";
  // Works on bytes, unsigned so that the shift gives an index from 0 to 15: a space (0x20) becomes
  // "%20". "?", "#" and "%" are escaped too, so candidateOf neither cuts nor misreads them when
  // the URL comes back.
  for (unsigned char c : relative.generic_string()) {
    bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.!~*'()/,;:@&=+$").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  // The folder itself is "." relative to itself, which would otherwise give "app:/.".
  if (relative == ".") url = "app:/";
  return url;
}

}  // namespace host::filesystem
