// The game's executable. For now it only reports what has been built.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("app: host and engine libraries are built; the game itself is not yet.\n");
  return 0;
}
