#include <cstdio>

int main() {
  std::puts("wireframe: the viewer is not there yet");
  return 0;
}
