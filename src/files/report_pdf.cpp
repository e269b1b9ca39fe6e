/*
 * Turns report bytes into a PDF: the paper settings pick a page layout, printedPages cuts the
 * bytes into pages of lines of runs, and reportHeading gives the title and author. reportPdf
 * flattens these into the module's plain structures and hands them to the module's render.
 * reportPdfInChild runs the same work in a child process through resultFromChild, and
 * programReportPdf finds the installed module and dates the settings now.
 */
#include "files/report_pdf.h"

#include <cstdio>
#include <vector>

#include "files/page_layout.h"
#include "files/printed_report.h"
#include "files/report_heading.h"

namespace korvelin {

std::string isoDateTime(std::time_t time) {
  std::tm local{};
  localtime_r(&time, &local);
  // tm_gmtoff is in seconds; the sign is printed apart from the magnitude, so an offset of -330
  // minutes gives 330 / 60 = 5 and 330 % 60 = 30, written "-05:30".
  const long offsetMinutes = local.tm_gmtoff / 60;
  const long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

ReportPdfSettings pdfSettingsNow() {
  return ReportPdfSettings{paperFrom(systemPaperSettings()), isoDateTime(std::time(nullptr))};
}

std::variant<std::string, PdfFailure> reportPdf(std::string_view reportBytes,
                                                const ReportPdfSettings& settings,
                                                const PdfModule& module) {
  const PageLayout layout = pageLayoutFor(paperSize(settings.paper));
  const std::vector<PrintedPage> pages = printedPages(reportBytes, layout.shape);
  const ReportHeading heading = reportHeading(reportBytes);
  const std::string title = reportTitle(heading);

  // The pages as the module's plain structures, pointing into `pages`: all
  // runs first, then the lines over them, then the pages over the lines, so
  // that no vector grows once something points into it.
  std::vector<KorvelinPdfRun> runs;
  std::vector<KorvelinPdfLine> lines;
  std::vector<KorvelinPdfPage> cPages;
  for (const PrintedPage& page : pages) {
    for (const PrintedLine& line : page.lines) {
      for (const PrintedRun& run : line.runs) {
        // Each run points at the text held in `pages`, so `pages` must outlive the render call;
        // bold goes over as 1 or 0.
        runs.push_back({run.text.data(), run.text.size(), run.column, run.bold ? 1 : 0});
      }
    }
  }
  std::size_t nextRun = 0;
  for (const PrintedPage& page : pages) {
    for (const PrintedLine& line : page.lines) {
      // Lines take consecutive slices of `runs` in the order they were filled: lines with 3 and 2
      // runs get runs+0 and runs+3.
      lines.push_back({runs.data() + nextRun, line.runs.size()});
      nextRun += line.runs.size();
    }
  }
  std::size_t nextLine = 0;
  for (const PrintedPage& page : pages) {
    cPages.push_back({lines.data() + nextLine, page.lines.size()});
    nextLine += page.lines.size();
  }

  KorvelinPdfDocument document{};
  document.pages = cPages.data();
  document.pageCount = cPages.size();
  document.geometry = {layout.paper.width, layout.paper.height, layout.fontPoints,
                       layout.linePitch,   layout.left,         layout.firstBaseline};
  // These pointers stay valid only while title, heading and settings live, which covers the render
  // call below.
  document.title = title.c_str();
  document.author = heading.company.c_str();
  document.createDate = settings.createDate.c_str();
  return module.render(document);
}

std::variant<std::string, PdfFailure> reportPdfInChild(std::string_view reportBytes,
                                                       const ReportPdfSettings& settings,
                                                       const std::filesystem::path& moduleFile,
                                                       const ChildWait& wait) {
  // Captures by reference and runs in the child, so the module is loaded there and never in this
  // process.
  const ChildWork work = [&]() -> std::variant<std::string, ChildFailure> {
    std::variant<PdfModule, PdfFailure> module = PdfModule::load(moduleFile);
    if (auto* failure = std::get_if<PdfFailure>(&module)) return ChildFailure{failure->reason};
    std::variant<std::string, PdfFailure> pdf =
        reportPdf(reportBytes, settings, std::get<PdfModule>(module));
    if (auto* failure = std::get_if<PdfFailure>(&pdf)) return ChildFailure{failure->reason};
    return std::move(std::get<std::string>(pdf));
  };
  std::variant<std::string, ChildFailure> result = resultFromChild(work, wait);
  if (auto* failure = std::get_if<ChildFailure>(&result)) {
    // Load and render failures arrive here with their reason, now prefixed for the user.
    return PdfFailure{"the PDF could not be made: " + failure->reason};
  }
  return std::move(std::get<std::string>(result));
}

std::variant<std::string, PdfFailure> programReportPdf(std::string_view reportBytes,
                                                       const ChildWait& wait) {
  std::variant<std::filesystem::path, PdfFailure> module = findProgramPdfModule();
  // A missing module fails with its own reason, without the prefix that child failures get.
  if (auto* failure = std::get_if<PdfFailure>(&module)) return std::move(*failure);
  return reportPdfInChild(reportBytes, pdfSettingsNow(), std::get<std::filesystem::path>(module),
                          wait);
}

}  // namespace korvelin
