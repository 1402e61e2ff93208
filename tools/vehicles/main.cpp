// Writes the vehicles' files: `tolvar_vehicle_models <assets folder>` (the committed files are made this way).
#include <iostream>
#include <string>

#include "VehicleGenerator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tolvar_vehicle_models <assets folder>\n";
    return 2;
  }
  std::vector<vehicles::OutputFile> files = vehicles::GenerateVehicleFiles();
  std::string error;
  if (!vehicles::WriteFiles(argv[1], files, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  for (const vehicles::OutputFile& f : files) std::cout << "wrote " << f.path << "\n";
  return 0;
}
