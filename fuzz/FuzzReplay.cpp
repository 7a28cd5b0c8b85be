// Replays the corpus of every fuzz target through its entry: each seed and each input a fuzzer once
// failed on stays a test of the normal (sanitizer) build.
#include "fuzz/FuzzEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

fs::path FuzzReplayCorpus(const std::string& target) {
  return fs::path(MVK_FUZZ_DIR) / target / "corpus";
}

std::vector<std::string> FuzzReplayNames() {
  std::vector<std::string> names;
  for (const mvkfuzz::Target& t : mvkfuzz::Targets()) names.push_back(t.name);
  std::sort(names.begin(), names.end());
  return names;
}

class FuzzReplay : public testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EveryCorpusFileEnds) {
  const std::string& name = GetParam();
  auto it = std::find_if(mvkfuzz::Targets().begin(), mvkfuzz::Targets().end(),
                         [&](const mvkfuzz::Target& t) { return t.name == name; });
  ASSERT_NE(it, mvkfuzz::Targets().end());
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(FuzzReplayCorpus(name)))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no seed in " << FuzzReplayCorpus(name);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(0, it->entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(FuzzReplayNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

#ifdef MVK_FUZZ_CHECK_FOLDERS
// Every folder below fuzz/ with a corpus belongs to a target registered here or in another replay
// program, so no corpus goes unreplayed.
TEST(FuzzReplayFolders, EveryCorpusHasItsTarget) {
  std::vector<std::string> names = FuzzReplayNames();
  std::string elsewhere = MVK_FUZZ_REPLAYED_ELSEWHERE;
  for (size_t start = 0; start < elsewhere.size();) {
    size_t end = std::min(elsewhere.find(',', start), elsewhere.size());
    names.push_back(elsewhere.substr(start, end - start));
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  for (const fs::directory_entry& e : fs::directory_iterator(MVK_FUZZ_DIR)) {
    if (!fs::is_directory(e.path() / "corpus")) continue;
    std::string folder = e.path().filename().string();
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), folder)) << folder << " has no target";
  }
}
#endif

}  // namespace
