// rc: compiles a resource script into C++ source that links the resources
// into a program. Usage: wg_rc <script.rc> <module name> <output.cpp>
#include <fstream>
#include <iostream>

#include "tools/rc/resource_compiler.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: wg_rc <script.rc> <module name> <output.cpp>\n";
    return 2;
  }
  try {
    rc::ResourceCompiler compiler;
    compiler.CompileFile(argv[1]);
    const std::string source = compiler.EmitCpp(argv[2]);
    const std::string temporary = std::string(argv[3]) + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary);
      out << source;
      if (!out) throw rc::CompileError(std::string("cannot write ") + temporary);
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0) throw rc::CompileError(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
