// The folders are floors: a file includes headers of its own floor and of
// the floors below it, never above. The order is the one the README gives,
// so that the document and the code cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "testing/build_paths.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The floors named, in order, in the README's paragraph that starts with
// "Floors, from the bottom".
std::vector<std::string> floorsOfTheReadme() {
  const std::string readme = readFile(fs::path(lq::testing::sourceDir()) / "README.md");
  const size_t start = readme.find("Floors, from the bottom");
  if (start == std::string::npos) return {};
  // The folders beside the floors (data, tools, tests) come after "Beside".
  const size_t end = std::min(readme.find("\n\n", start), readme.find("Beside", start));
  const std::string paragraph = readme.substr(start, end - start);
  std::vector<std::string> floors;
  const std::regex folder("`([a-z]+)/`");
  for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), folder), end; it != end; ++it)
    floors.push_back((*it)[1]);
  return floors;
}

TEST(Layers, EveryIncludeLooksDownTheFloorsOfTheReadme) {
  const std::vector<std::string> floors = floorsOfTheReadme();
  ASSERT_GE(floors.size(), 12u) << "the README must list the floors";
  std::map<std::string, size_t> floorOf;
  for (size_t i = 0; i < floors.size(); ++i) floorOf[floors[i]] = i;
  const std::regex include("#include \"([a-z_]+)/");
  std::vector<std::string> upward;
  for (const std::string& floor : floors) {
    const fs::path folder = fs::path(lq::testing::sourceDir()) / floor;
    ASSERT_TRUE(fs::is_directory(folder)) << floor;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension();
      if (ext != ".cc" && ext != ".h") continue;
      const std::string text = readFile(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
        const auto target = floorOf.find((*it)[1]);
        if (target != floorOf.end() && target->second > floorOf[floor])
          upward.push_back(fs::relative(entry.path(), lq::testing::sourceDir()).string() + " includes " +
                           target->first + "/");
      }
    }
  }
  EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
}

}  // namespace
