// Replays every input kept under fuzz/corpus/<name>/ through its target's
// checks in the ordinary build: the hand-made seeds keep the checks running
// on every test run, and each crash the fuzzer once found stays fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "targets/targets.h"

namespace korvelin::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpusRoot = fs::path(KORVELIN_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<std::uint8_t> bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> inputsOf(std::string_view name) {
  std::vector<fs::path> files;
  const fs::path folder = kCorpusRoot / name;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzReplay, EveryCorpusFolderBelongsToATarget) {
  ASSERT_TRUE(fs::is_directory(kCorpusRoot)) << kCorpusRoot;
  for (const auto& entry : fs::directory_iterator(kCorpusRoot)) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(findFuzzTarget(name), nullptr)
        << "fuzz/corpus/" << name << " has no target in KORVELIN_FUZZ_TARGETS";
  }
}

}  // namespace

// Names the target in a failure of the parameterised test.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, KeptInputsKeepEveryInvariant) {
  const FuzzTarget& target = GetParam();
  const std::vector<fs::path> inputs = inputsOf(target.name);
  ASSERT_FALSE(inputs.empty()) << "fuzz/corpus/" << target.name
                               << "/ holds no inputs, so nothing would be checked";
  for (const fs::path& input : inputs) {
    const std::string name = std::string(target.name) + "/" + input.filename().string();
    const std::vector<std::uint8_t> bytes = bytesOf(input);
    try {
      target.run(bytes.data(), bytes.size());
    } catch (const InvariantBroken& broken) {
      ADD_FAILURE() << name << ": " << broken.invariant << (broken.detail.empty() ? "" : ": ")
                    << broken.detail;
    } catch (const std::exception& failure) {
      ADD_FAILURE() << name << ": threw " << failure.what();
    } catch (...) {
      ADD_FAILURE() << name << ": threw something that is not an exception";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace korvelin::fuzz
