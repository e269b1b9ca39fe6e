#pragma once
// What the recovery tests of whole sessions share: the keys of one
// appraisal step by step, a working directory with a configuration and the
// description files, and one program run on a scripted backend.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "record/appraisal.h"
#include "session/recovery_format.h"
#include "session/session_driver.h"
#include "support/description_files.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin::testing {

inline const std::string kSave(recovery::kFileName);

struct Step {
  std::string name;
  std::string keys;
};

// The keys of one whole appraisal, step by step.
inline std::vector<Step> appraisalSteps() {
  std::vector<Step> steps{{"title", " "}};
  const char* fields[] = {"Ann Smith", "Clerk",     "01-02-2003", "123-45-6789",
                          "Sales",     "Bob Jones", "Cy Young",   "VP"};
  for (int k = 1; k <= 8; ++k)
    steps.push_back({"field " + std::to_string(k), std::string(fields[k - 1]) + "\r"});
  steps.push_back({"correction", "y\r3\r02-03-2004\r"});
  steps.push_back({"accepted", "n\r"});
  const std::string letters = "EVGFEVGFEVGFEVGE";
  for (int area = 1; area <= kAreaCount; ++area) {
    std::string keys = area == kAttendanceArea ? "3\r1\r" : "";
    keys += letters[static_cast<std::size_t>(area - 1)];
    steps.push_back({"area " + std::to_string(area), keys + "\r"});
  }
  steps.push_back({"re-rating", "y\r3\ru\r"});
  steps.push_back({"summary left", "n\r"});
  steps.push_back({"improvement begun", "Needs to plan the"});
  steps.push_back({"improvement ended", " week earlier and share it.\x1b"});
  steps.push_back({"strengths begun", "Always on time.\r"});
  steps.push_back({"strengths ended", "Helps new staff.\x1b"});
  steps.push_back({"report", "a\rAB\r"});
  steps.push_back({"completion", "\r"});
  return steps;
}

inline std::size_t indexOf(const std::vector<Step>& steps, std::string_view name) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].name == name) return i;
  }
  ADD_FAILURE() << "no step " << name;
  return 0;
}

// The keys of the steps from the first one through `last`.
inline std::string keysThrough(std::string_view last) {
  const std::vector<Step> steps = appraisalSteps();
  std::string keys;
  for (std::size_t i = 0; i <= indexOf(steps, last); ++i) keys += steps[i].keys;
  return keys;
}

inline bool shows(const Screen& screen, int row, int column, std::string_view text) {
  return rowText(screen, row, column, static_cast<int>(text.size())) == text;
}

// The line of the recovery file that begins with `prefix`.
inline std::string lineOf(const std::string& text, std::string_view prefix) {
  std::string wanted(1, '\n');  // appended: GCC 12 warns falsely about "\n" + string
  wanted += prefix;
  const std::size_t at = text.find(wanted);
  if (at == std::string::npos) return {};
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

struct RecoverySessionTest : ::testing::Test {
  TempWorkingDirectory directory;

  RecoverySessionTest() {
    writeDescriptionFiles(directory);
    writeFileBytes("KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
  }

  // One program run with these keys; the run's end and its backend.
  struct Run {
    SessionEnd end;
    std::unique_ptr<ScriptedBackend> backend = std::make_unique<ScriptedBackend>();
  };
  Run run(const std::string& keys, Arrival arrival = Arrival::WhenAsked) {
    Run result;
    result.backend->type(keys, arrival);
    Console console(*result.backend);
    result.end = runSession(console);
    return result;
  }

  // One program run with these keys and then F2.
  Run runThenQuit(const std::string& keys) {
    Run result;
    result.backend->type(keys);
    result.backend->press(extendedKey(scan::F2));
    Console console(*result.backend);
    result.end = runSession(console);
    EXPECT_TRUE(result.backend->scriptDone());
    return result;
  }

  // The report of the unbroken run, which leaves nothing else behind.
  std::string unbrokenReport() {
    std::string keys;
    for (const Step& step : appraisalSteps()) keys += step.keys;
    const Run whole = run(keys);
    EXPECT_EQ(whole.end.exitStatus, 0) << whole.end.errorLine;
    EXPECT_TRUE(whole.backend->scriptDone());
    EXPECT_FALSE(std::filesystem::exists(kSave)) << "a completed appraisal leaves no recovery file";
    const std::string report = fileBytes("AB.prn");
    for (const char* name : {"AB.prn", "AB.pdf", "AB.txt"}) std::filesystem::remove(name);
    return report;
  }
};

}  // namespace korvelin::testing
