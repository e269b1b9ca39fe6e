#include "session/configuration.h"

#include "console/furniture.h"
#include "console/line_entry.h"
#include "console/palette.h"
#include "files/configuration_file.h"
#include "record/error_policy.h"
#include "session/configuration_retry.h"

namespace korvelin {

namespace {

// Told where the cursor stands: on the start-up screen, from row 1.
void showMissingConfiguration(Console& console) {
  console.writeLine("The KORVELIN.CFG file does not exist, and we must determine the type");
  console.writeLine("of printer you will be using with this application.  We will also ask");
  console.writeLine("you for your company's name.");
  console.pauseSeconds(2);
}

// Where an unusable configuration file went, on rows the set-up leaves free
// (its retry message stops at row 21), in the ordinary colours.
void showKeptAside(Console& console, std::string_view keptAs) {
  console.moveCursor(22, 10);
  console.writeLine("A KORVELIN.CFG that does not give both settings was found; it is kept");
  console.moveCursor(23, 10);
  console.writeLine("as " + std::string(keptAs) + ", and the answers below make a new one.");
}

// The printer question until its answer is 1 or 2.
std::string askPrinterType(Console& console, std::string_view keptAs) {
  for (;;) {
    // The ordinary colours first: after a refused answer the input bar's
    // white on red is still in force, and the clear would take it.
    console.setColor(kText);
    console.clearScreen();
    console.moveCursor(3, 10);
    console.writeLine("Please indicate the type of printer you are using.");
    console.moveCursor(5, 15);
    console.writeLine("(1) Epson type of printer.");
    console.moveCursor(7, 15);
    console.writeLine("(2) IBM Pro Printer type of printer.");
    console.moveCursor(9, 15);
    console.writeLine("Please choose 1 or 2");
    if (!keptAs.empty()) showKeptAside(console, keptAs);
    console.setColor(kInputBar);
    console.moveCursor(9, 37);
    console.writeLine(" ");
    console.moveCursor(9, 37, true);
    const double choice = numericValue(enterLine(console));
    if (choice == 1) return "EPSON";
    if (choice == 2) return "IBM";
  }
}

std::string askCompanyName(Console& console) {
  console.setColor(kText);
  console.moveCursor(13, 10);
  console.writeLine("Please enter your company name - this will be printed on the appraisal.");
  console.moveCursor(15, 10);
  console.writeLine("COMPANY: ");
  console.setColor(kInputBar);
  console.moveCursor(15, 20);
  console.writeLine(kSpaces35);
  console.moveCursor(15, 20);
  std::string name = enterLine(console);
  // The name stays on screen in the ordinary colours, the red bar gone.
  console.setColor(kText);
  console.moveCursor(15, 20);
  console.writeLine(kSpaces35);
  console.moveCursor(15, 20);
  console.writeLine(name);
  return name;
}

}  // namespace

void askPrinterAndCompany(Console& console, Appraisal& appraisal, std::string_view keptAs) {
  appraisal.printerType = askPrinterType(console, keptAs);
  appraisal.companyName = askCompanyName(console);
  saveConfigurationOfferingRetries(console, appraisal.printerType, appraisal.companyName);
  console.clearScreen();
}

void loadConfiguration(Console& console, Appraisal& appraisal) {
  ConfigurationRead read = readConfigurationFile();
  // Only a file that is not there is set up anew. One that is there but
  // cannot be read holds the company's settings: it is left as it is and
  // the program ends, naming it and the reason.
  const bool missing = read.error == std::errc::no_such_file_or_directory ||
                       read.error == ConfigurationError::EndsBeforeSecondField;
  if (!read.fields && !missing) {
    throw FileFailure(ErrorPolicy::Configuration, read.fileName, read.error);
  }
  if (!read.fields) {
    // A file without both values is taken for a missing one, but it is
    // never overwritten: it is moved aside first, or the program ends.
    std::string keptAs;
    if (read.error == ConfigurationError::EndsBeforeSecondField) {
      const MovedAside moved = moveConfigurationFileAside(read.fileName);
      if (moved.error) throw FileFailure(ErrorPolicy::Configuration, read.fileName, moved.error);
      keptAs = moved.name;
    }
    showMissingConfiguration(console);
    askPrinterAndCompany(console, appraisal, keptAs);
    read = readConfigurationFile();
    // Asking again could not mend a file the program cannot read back.
    if (!read.fields) throw FileFailure(ErrorPolicy::Configuration, read.fileName, read.error);
  }
  appraisal.printerType = std::move(read.fields->printerType);
  appraisal.companyName = std::move(read.fields->companyName);
}

}  // namespace korvelin
