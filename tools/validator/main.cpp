// validate_content <content folder> [--assets DIR]: prints each fault of the game's
// content, one per line, and exits with 1 when there is any (2 on bad arguments). With
// --assets it also checks a generated assets folder against the names the game looks up.
#include <cstdio>
#include <cstring>

#include "ContentValidator.h"

int main(int argc, char** argv) {
  const char* assets = nullptr;
  if (argc == 4 && std::strcmp(argv[2], "--assets") == 0) assets = argv[3];
  if (argc != 2 && !assets) {
    std::fprintf(stderr, "usage: validate_content <content folder> [--assets DIR]\n");
    return 2;
  }
  auto faults = validator::validateFolder(argv[1]);
  if (assets) {
    auto art = validator::validateArt(argv[1], assets);
    faults.insert(faults.end(), art.begin(), art.end());
  }
  for (const auto& f : faults) std::printf("%s\n", f.text().c_str());
  if (!faults.empty()) {
    std::fprintf(stderr, "%zu fault(s) in %s%s%s\n", faults.size(), argv[1], assets ? " and " : "",
                 assets ? assets : "");
    return 1;
  }
  std::printf(assets ? "content and art are valid\n" : "content is valid\n");
  return 0;
}
