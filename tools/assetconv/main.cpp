// gba-assetconv: converts a PNG picture or a WAV sound into constant arrays for the console.
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  return assetconv::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
