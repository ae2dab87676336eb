// validate_content <content folder>: prints each fault of the game's content,
// one per line, and exits with 1 when there is any (2 on bad arguments).
#include <cstdio>

#include "ContentValidator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: validate_content <content folder>\n");
    return 2;
  }
  auto faults = validator::validateFolder(argv[1]);
  for (const auto& f : faults) std::printf("%s\n", f.text().c_str());
  if (!faults.empty()) {
    std::fprintf(stderr, "%zu fault(s) in %s\n", faults.size(), argv[1]);
    return 1;
  }
  std::printf("content is valid\n");
  return 0;
}
