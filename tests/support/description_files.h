#pragma once
// Writes a description file for every performance area into a test's
// working directory, with contents the test chooses.

#include <functional>
#include <string>
#include <string_view>

#include "record/appraisal.h"
#include "support/temp_working_directory.h"

namespace korvelin::testing {

// "Description of area KNOW\r\n": long enough to show whether row 15 was
// written again after a validation message blanked columns 18-71.
inline std::string oneLineDescription(std::string_view stem) {
  return "Description of area " + std::string(stem) + "\r\n";
}

// One file STEM.REV per area, holding contents(stem); `leaveOut` names a
// stem that gets no file.
inline void writeDescriptionFiles(
    const testing::TempWorkingDirectory& dir,
    const std::function<std::string(std::string_view stem)>& contents = oneLineDescription,
    std::string_view leaveOut = {}) {
  for (const PerformanceArea& area : kPerformanceAreas) {
    if (area.fileStem == leaveOut) continue;
    testing::writeFileBytes(dir.path() / (std::string(area.fileStem) + ".REV"),
                            contents(area.fileStem));
  }
}

}  // namespace korvelin::testing
