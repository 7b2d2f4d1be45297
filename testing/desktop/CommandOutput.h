#pragma once

#include <string>

namespace qvl::testing {

// What a shell command line of the test's own (xdotool, command -v) writes to its standard
// output; empty when it could not be run.
std::string CommandOutput(const std::string& commandLine);

}  // namespace qvl::testing
