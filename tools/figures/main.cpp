// Writes the hero's figure files: `tolvar_figures <assets folder>` (the committed files are made this way).
#include <iostream>
#include <string>

#include "FigureGenerator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tolvar_figures <assets folder>\n";
    return 2;
  }
  std::vector<figures::OutputFile> files = figures::GenerateFigureFiles();
  std::string error;
  if (!figures::WriteFiles(argv[1], files, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  for (const figures::OutputFile& f : files) std::cout << "wrote " << f.path << "\n";
  return 0;
}
