#pragma once
// The PDF of one whole report: Korvelin's (its PDF module, in a process of
// its own) beside `paps | ps2pdf` and CUPS's `cupsfilter -m
// application/pdf` on the same text in UTF-8, in turn in the same rounds.
// Time from start to end, processor time, peak memory, the PDF's size, and
// whether its text reads back (pdftotext) and every font has a Unicode map
// (pdffonts).

#include <filesystem>
#include <string>
#include <vector>

namespace korvelin::bench {

struct PdfFigures {
  std::string program;
  std::vector<double> wallMicros;
  std::vector<double> cpuMicros;  // user + system, the maker and its children
  std::vector<double> peakKib;    // the largest resident set among them
  double bytes = 0;               // the PDF's size (the last one made)
  std::string pageSize;           // as pdfinfo gives it
  int fonts = 0;                  // pdffonts rows
  int fontsWithUnicodeMap = 0;
  int fontsEmbedded = 0;
  bool searchable = false;  // pdftotext gives the name and the box line
  std::string failure;      // why the maker is left out, if it is
};

// `rounds` PDFs from each maker. The report is written by writeReport from
// a fixed appraisal (an accented name, box-drawing characters in a comment)
// into `directory`; `tool` is korvelin_report_pdf and `module` the PDF
// module it loads.
std::vector<PdfFigures> measureReportPdfs(const std::filesystem::path& directory,
                                          const std::filesystem::path& tool,
                                          const std::filesystem::path& module, int rounds);

// One row per maker, with Korvelin's time and size divided by each peer's.
std::string pdfTable(const std::vector<PdfFigures>& figures);

// Korvelin's PDF against the target: no more time than the faster peer, no
// larger than the smaller, searchable.
std::string pdfTargetTable(const std::vector<PdfFigures>& figures);

}  // namespace korvelin::bench
