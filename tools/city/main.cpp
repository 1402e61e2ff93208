// Writes the city level: `tolvar_city [--seed N] <output.json>` (the committed file is
// assets/Scenes/City.json, made with the default seed).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "CityGenerator.h"

int main(int argc, char** argv) {
  city::CityOptions options;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) {
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      out = a;
    }
  }
  if (out.empty()) {
    std::cerr << "usage: tolvar_city [--seed N] <output.json>\n";
    return 2;
  }
  std::ofstream f(out, std::ios::binary);
  if (!f) {
    std::cerr << out << ": cannot write the file\n";
    return 1;
  }
  f << city::WriteCompact(city::GenerateCity(options));
  if (!f.flush()) {
    std::cerr << out << ": writing failed\n";
    return 1;
  }
  std::cout << "wrote " << out << "\n";
  return 0;
}
