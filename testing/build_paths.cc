/*
 * Hands out the tree, build and data folders and the cmake path, fixed by macros when this file is
 * compiled.
 */
#include "testing/build_paths.h"

namespace lq::testing {

std::string sourceDir() {
  return LQ_SOURCE_DIR;
}
std::string buildDir() {
  return LQ_BUILD_DIR;
}
std::string binDir() {
  return LQ_BIN_DIR;
}
std::string dataDir() {
  return LQ_DATA_DIR;
}
std::string cmakeCommand() {
  return LQ_CMAKE_COMMAND;
}

}  // namespace lq::testing
