// korvelin_report_pdf MODULE REPORT.prn OUT.pdf
// Makes the PDF of a report file as the program does, in a process of its
// own, so that the benchmark times it the way it times its peers: loading
// the PDF module, fontconfig finding the fonts, the drawing and the writing.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>

#include "files/pdf_module_loader.h"
#include "files/report_copies.h"
#include "files/report_pdf.h"

int main(int argc, char** argv) {
  using namespace korvelin;
  if (argc != 4) {
    std::cerr << "usage: korvelin_report_pdf MODULE REPORT.prn OUT.pdf\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::variant<PdfModule, PdfFailure> module = PdfModule::load(argv[1]);
  if (const auto* failure = std::get_if<PdfFailure>(&module)) {
    std::cerr << failure->reason << "\n";
    return 1;
  }
  std::variant<ReportCopies, PdfFailure> copies =
      convertReportFile(report, pdfSettingsNow(), std::get<PdfModule>(module));
  if (const auto* failure = std::get_if<PdfFailure>(&copies)) {
    std::cerr << failure->reason << "\n";
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out << std::get<ReportCopies>(copies).pdf;
  return out.good() ? 0 : 1;
}
