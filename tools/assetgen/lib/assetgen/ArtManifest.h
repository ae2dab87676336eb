#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace assetgen {

// The list of names the game looks up in its symbol packages and movie libraries
// (content/art/names.txt; its header describes the lines), and the check of a generated
// assets folder against it.
struct ArtManifest {
  struct Child {
    std::string path;  // instance names joined by "/"
    std::string kind;  // empty for "absent"
    bool absent = false;
    std::map<std::string, std::string> rules;  // rule -> value ("" for flags)
    int line = 0;
  };
  struct Symbol {
    std::string name, kind;
    std::map<std::string, std::string> rules;
    std::vector<Child> children;
    int line = 0;
  };
  struct Package {
    std::string name;
    std::vector<Symbol> symbols;
  };
  struct Library {
    std::string file;
    std::vector<std::string> movies;
  };
  std::vector<Package> packages;
  std::vector<Library> libraries;

  // Throws naming the line on a line it cannot read.
  static ArtManifest parse(const std::string& text);
  static ArtManifest load(const std::filesystem::path& file);

  // Every name listed: package symbols, instance names along child paths, movie ids.
  std::set<std::string> names() const;
};

// One way the generated art misses the manifest: where (package, symbol, child) and why.
struct ArtFault {
  std::string where;
  std::string cause;
};

// Checks the assets folder (the one holding art_ios/1x/ and the libraries) against the
// manifest: every package, symbol, child and movie exists with its kind and rules.
std::vector<ArtFault> checkArt(const ArtManifest& manifest, const std::filesystem::path& assets);

// The inflated JSON text of a package's data file (zlib); throws when it is not one.
std::string inflatePackageData(const std::vector<uint8_t>& bytes);

}  // namespace assetgen
