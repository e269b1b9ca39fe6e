#include "files/printer.h"

#include <array>

#include "files/print_queue.h"
#include "util/last_error.h"
#include "util/upper_case.h"

namespace korvelin {

namespace {

// ESC M (12 characters per inch), ESC x 1 (near letter quality), ESC k 0
// (typeface 0), ESC l 8 and ESC Q 96 (margins at columns 8 and 96).
constexpr std::array<char, 14> kEpsonSetup{27, 77, 27, 120, 1, 27, 107, 0, 27, 108, 8, 27, 81, 96};
// ESC I 3 (print mode 3), ESC : (12 characters per inch), ESC X 10 96
// (margins at columns 10 and 96; the 10 is a parameter, not a line feed).
constexpr std::array<char, 9> kIbmSetup{27, 73, 3, 27, 58, 27, 88, 10, 96};

}  // namespace

std::optional<PrintFailure> Printer::print(std::string_view job, const PrintWait& wait) const {
  return send("raw", job, wait);
}

std::optional<PrintFailure> Printer::printDocument(std::string_view pdf,
                                                   const PrintWait& wait) const {
  return send("document-format=application/pdf", pdf, wait);
}

std::optional<PrintFailure> Printer::send(std::string_view option, std::string_view bytes,
                                          const PrintWait& wait) const {
  if (!destination_.empty() && !isUsableQueueName(destination_)) {
    return PrintFailure{"the printer's name is not a usable queue name"};
  }
  SpoolerCommand lp{{"lp"}};
  if (!destination_.empty()) lp.arguments.insert(lp.arguments.end(), {"-d", destination_});
  lp.arguments.insert(lp.arguments.end(), {"-s", "-o", std::string(option)});
  const SpoolerOutcome outcome = runSpoolerCommand(lp, bytes, wait);
  // lp's own verdict says more than the broken pipe it leaves behind.
  if (auto failure = commandFailure(lp, outcome)) return PrintFailure{std::move(*failure)};
  if (outcome.writeError != 0) {
    return PrintFailure{"the report could not be sent to lp: " +
                        systemErrorText(outcome.writeError)};
  }
  return std::nullopt;
}

std::string_view printerSetupCodes(std::string_view printerType) {
  const std::string type = upperCase(printerType);
  if (type == "EPSON") return {kEpsonSetup.data(), kEpsonSetup.size()};
  if (type == "IBM") return {kIbmSetup.data(), kIbmSetup.size()};
  return {};
}

}  // namespace korvelin
