// rc: compiles a resource script into C++ source that links the resources
// into a program.
// Usage: wg_rc [-I <folder>]... <script.rc> <module name> <output.cpp>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/rc/resource_compiler.h"

int main(int argc, char** argv) {
  std::vector<std::string> includes, args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-I" && i + 1 < argc) {
      includes.push_back(argv[++i]);
    } else if (a.rfind("-I", 0) == 0 && a.size() > 2) {
      includes.push_back(a.substr(2));
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != 3) {
    std::cerr << "usage: wg_rc [-I <folder>]... <script.rc> <module name> <output.cpp>\n";
    return 2;
  }
  try {
    rc::ResourceCompiler compiler;
    for (const std::string& folder : includes) compiler.AddIncludeFolder(folder);
    compiler.CompileFile(args[0]);
    const std::string source = compiler.EmitCpp(args[1]);
    const std::string temporary = args[2] + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary);
      out << source;
      if (!out) throw rc::CompileError(std::string("cannot write ") + temporary);
    }
    if (std::rename(temporary.c_str(), args[2].c_str()) != 0) throw rc::CompileError("cannot write " + args[2]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
