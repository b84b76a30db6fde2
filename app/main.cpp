#include "engine/core/world.h"
int main() {
  kelto::World w;
  w.step(1.0f / 60);
  return 0;
}
