// Where the tests find the tree and the build they belong to. Only
// build_paths.cc is compiled with these folders, so that every other test
// file compiles the same in any clone and the compiler cache serves them all.
#pragma once

#include <string>

namespace lq::testing {

std::string sourceDir();    // the checkout
std::string buildDir();     // the build folder
std::string binDir();       // its programs
std::string dataDir();      // its installed data (share/loquax)
std::string cmakeCommand();  // the cmake that configured it

}  // namespace lq::testing
