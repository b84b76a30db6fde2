// kelto_scene_docs: prints the component reference of docs/SCENES.md from the
// type registry of the whole game.
#include <iostream>

#include "engine/scene/scene_docs.h"

int main() {
  kelto::writeComponentReference(std::cout);
  return 0;
}
