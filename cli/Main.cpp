#include <iostream>

#include "Run.h"
#include "Terminal.h"

int main(int argc, char** argv) {
  return varnock::cli::Run(argc, argv, std::cout, std::cerr, varnock::cli::StdoutIsTerminal());
}
