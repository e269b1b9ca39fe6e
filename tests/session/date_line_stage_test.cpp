/*
 * Checks that formatDateLine fills the appraisal's date line from the date the console reports,
 * padding a one-digit day with a space.
 */
#include "session/date_line_stage.h"

#include <gtest/gtest.h>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

TEST(DateLine, FormatDateLineTakesTheConsoleDate) {
  testing::ScriptedBackend backend;
  backend.setToday({1990, 1, 5});
  Console console(backend);
  Appraisal appraisal;
  formatDateLine(console, appraisal);
  EXPECT_EQ(appraisal.dateLine, "January  5, 1990");
}

}  // namespace
}  // namespace korvelin
