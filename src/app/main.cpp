/*
 * Passes the arguments after the program name to RunApplication and returns its result.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return tolvar::RunApplication(std::vector<std::string>(argv + 1, argv + argc)); }
