// Command lines of started programs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat::kernel {

// Splits a command line as the Windows runtime does: blanks separate
// arguments outside quotes; 2n backslashes before a quote give n and the
// quote toggles quoting; 2n+1 give n and a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace plat::kernel
