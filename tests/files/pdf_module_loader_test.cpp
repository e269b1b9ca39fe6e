/*
 * Checks PdfModule::load, which returns either a loaded PdfModule or a PdfFailure with a reason.
 * Also checks pdfModulePlaces, which lists where the module is looked for relative to the running
 * program. KORVELIN_PDF_MODULE_FILE names the module file that the build produced.
 */
#include "files/pdf_module_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "files/install_layout.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;

// Returns the failure's reason, or "(loaded)" when the variant holds a module, so a message has
// something to show either way.
std::string failureOf(const std::variant<PdfModule, PdfFailure>& loaded) {
  const auto* failure = std::get_if<PdfFailure>(&loaded);
  return failure != nullptr ? failure->reason : "(loaded)";
}

TEST(PdfModuleLoader, LoadsTheModuleAsBuilt) {
  const std::variant<PdfModule, PdfFailure> loaded = PdfModule::load(KORVELIN_PDF_MODULE_FILE);
  EXPECT_TRUE(std::holds_alternative<PdfModule>(loaded)) << failureOf(loaded);
}

TEST(PdfModuleLoader, AFileThatWillNotLoadIsAReasonNotACrash) {
  testing::TempWorkingDirectory directory;
  testing::writeFileBytes(directory.path() / "text.so", "not a library\n");
  const struct {
    const char* name;
    fs::path file;
    std::string reason;  // a part of the reason
  } cases[] = {
      {"no such file", directory.path() / "missing.so", "No such file"},
      {"not a library", directory.path() / "text.so", "cannot load"},
      // A real library without the entry points.
      {"another library", "libm.so.6", "is not Korvelin's PDF module"},
  };
  for (const auto& c : cases) {
    // Each reason must contain the expected fragment and must also name the file that was tried.
    const std::string reason = failureOf(PdfModule::load(c.file));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_NE(reason.find(c.file.string()), std::string::npos) << c.name << ": " << reason;
  }
}

TEST(PdfModuleLoader, PlacesAreTheInstalledLibraryDirectoryThenBesideTheProgram) {
  const std::vector<fs::path> places = pdfModulePlaces("/opt/k/bin/korvelin");
  // The first place comes from the program's directory joined with kPdfModuleFromProgram and
  // normalised; the second is the program's own directory. For /opt/k/bin/korvelin that gives a
  // path under /opt/k/lib ending in korvelin/korvelin-pdf.so, then /opt/k/bin/korvelin-pdf.so.
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(
      places[0],
      (fs::path("/opt/k/bin") / kPdfModuleFromProgram / "korvelin-pdf.so").lexically_normal());
  EXPECT_TRUE(places[0].string().starts_with("/opt/k/lib")) << places[0];
  EXPECT_TRUE(places[0].string().ends_with("/korvelin/korvelin-pdf.so")) << places[0];
  EXPECT_EQ(places[1], fs::path("/opt/k/bin/korvelin-pdf.so"));
  // The module as built stands where the second place of the built program is.
  EXPECT_EQ(fs::path(KORVELIN_PDF_MODULE_FILE).filename(), places[1].filename());
}

}  // namespace
}  // namespace korvelin
