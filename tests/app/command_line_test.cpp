/*
 * Tests the command-line front end: how interpretCommandLine classifies argument lists, the usage
 * and refusal texts, and the output and exit status of answerCommandLine, including --pdf
 * conversion of report files in a temporary working directory. The answer helper builds a real
 * argv and captures both streams in temporary files, so each case can check exactly what was
 * printed on which stream.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files/report_text.h"
#include "support/sample_report.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

TEST(InterpretCommandLine, WhatTheArgumentsAskFor) {
  struct Case {
    std::vector<std::string_view> arguments;
    CommandLineRequest request;
    std::string refused;
  };
  // The cases show these rules: --help and --version together give whichever comes first; matching
  // is exact and case-sensitive; any other argument, even an empty one, is refused by its own
  // text; --pdf counts only as the first argument and with files after it.
  const Case cases[] = {
      {{}, CommandLineRequest::Run, ""},
      {{"--help"}, CommandLineRequest::Help, ""},
      {{"--version"}, CommandLineRequest::Version, ""},
      {{"--version", "--help"}, CommandLineRequest::Version, ""},
      {{"--help", "--version"}, CommandLineRequest::Help, ""},
      {{"-h"}, CommandLineRequest::Refused, "-h"},
      {{"--HELP"}, CommandLineRequest::Refused, "--HELP"},
      {{"--help=yes"}, CommandLineRequest::Refused, "--help=yes"},
      {{""}, CommandLineRequest::Refused, ""},
      {{"KNOW.REV"}, CommandLineRequest::Refused, "KNOW.REV"},
      {{"--help", "extra"}, CommandLineRequest::Refused, "extra"},
      {{"--", "--help"}, CommandLineRequest::Refused, "--"},
      {{"--pdf"}, CommandLineRequest::Refused, "--pdf"},
      {{"--help", "--pdf", "AB.prn"}, CommandLineRequest::Refused, "--pdf"},
      {{"AB.prn", "--pdf"}, CommandLineRequest::Refused, "AB.prn"},
      {{"--pdf", "AB.prn"}, CommandLineRequest::ConvertReports, ""},
  };
  // Each argument is shown in brackets, so an empty argument still appears as [] in a failure
  // message.
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view a : c.arguments) {
      shown += '[';
      shown += a;
      shown += ']';
    }
    const CommandLine line = interpretCommandLine(c.arguments);
    EXPECT_EQ(line.request, c.request) << shown;
    EXPECT_EQ(line.refused, c.refused) << shown;
  }
}

// After --pdf, every argument is taken as a file name, even one that looks like an option, such as
// a second --help.
TEST(InterpretCommandLine, EverythingAfterPdfIsAReportFile) {
  const std::vector<std::string_view> arguments = {"--pdf", "AB.prn", "--help", "-x.prn",
                                                   "old/JD.prn"};
  const CommandLine line = interpretCommandLine(arguments);
  EXPECT_EQ(line.request, CommandLineRequest::ConvertReports);
  EXPECT_EQ(line.reportFiles,
            (std::vector<std::string>{"AB.prn", "--help", "-x.prn", "old/JD.prn"}));
}

TEST(UsageText, TellsWhatAUserNeedsBeforeStarting) {
  const std::string text = usageText("/opt/k/share/korvelin");
  EXPECT_TRUE(text.starts_with("Usage: korvelin [--help | --version | --pdf FILE.prn...]\n"))
      << text;
  // The needles "\n  0 " to "\n  128+N " require each exit status to start its own indented line.
  for (const char* needle :
       {"F2 ends the program", "KORVELIN.CFG", "KNOW.REV ... HOUSE.REV", "INITIALS.prn",
        "INITIALS.pdf", "INITIALS.txt", "KORVELIN.SAV", "current directory", "--pdf FILE.prn",
        "replacing earlier ones", "Shipped description files: /opt/k/share/korvelin\n", "--help",
        "--version", "\n  0 ", "\n  1 ", "\n  2 ", "\n  128+N "}) {
    EXPECT_NE(text.find(needle), std::string::npos) << needle << "\n" << text;
  }
  // It fits the terminal it describes.
  std::size_t start = 0;
  // Each line ended by a newline must be at most 79 characters; a last piece with no newline is
  // not checked.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
  }
}

TEST(RefusalText, NamesTheArgumentWithoutLettingItActOnTheTerminal) {
  EXPECT_EQ(refusalText("--frobnicate"),
            "korvelin: unrecognized argument '--frobnicate'\n"
            "Try 'korvelin --help' for more information.\n");
  // Escape, DEL and other control bytes come out as \x escapes, so the refusal can neither clear
  // nor move anything on the terminal.
  EXPECT_EQ(refusalText("a\x1b[2J\x7f"),
            "korvelin: unrecognized argument 'a\\x1b[2J\\x7f'\n"
            "Try 'korvelin --help' for more information.\n");
}

// Runs answerCommandLine on `arguments` with both streams caught.
struct Answer {
  std::optional<int> status;
  std::string out;
  std::string err;
};
// argv[0] is the program name and argv ends with a null pointer, as main receives them. The char
// pointers point into `arguments`, which outlives the call.
Answer answer(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "korvelin");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Answer result;
  // An empty status means answerCommandLine has left the program to run.
  result.status = answerCommandLine(static_cast<int>(arguments.size()), argv.data(), out, err);
  // Both files were written from their start, so they are rewound before reading, and each is
  // closed once it has been drained.
  auto drain = [](std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
  };
  result.out = drain(out);
  result.err = drain(err);
  return result;
}

TEST(AnswerCommandLine, PrintsAndGivesTheExitStatus) {
  const Answer none = answer({});
  EXPECT_FALSE(none.status) << "the program runs";
  EXPECT_EQ(none.out + none.err, "");

  const Answer help = answer({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: korvelin")) << help.out;
  EXPECT_EQ(help.err, "");

  const Answer version = answer({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, versionLine());
  EXPECT_EQ(version.err, "");

  const Answer bad = answer({"--nonsense"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, refusalText("--nonsense"));

  const Answer noFiles = answer({"--pdf"});
  EXPECT_EQ(noFiles.status, 2);
  EXPECT_EQ(noFiles.out, "");
  EXPECT_EQ(noFiles.err,
            "korvelin: --pdf needs the report files to convert (FILE.prn ...)\n"
            "Try 'korvelin --help' for more information.\n");
}

// Every file is tried; each one not converted is one line naming it, shown
// so that no byte of its name acts on a terminal; any such file makes the
// status 1.
TEST(AnswerCommandLine, PdfConvertsEachReportAndNamesEachFileItCannot) {
  testing::TempWorkingDirectory dir;
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal());
  testing::writeFileBytes("JM.prn", report);
  testing::writeFileBytes("CD.prn", report);
  testing::writeFileBytes("letter.prn", "Dear Sir,\r\n");
  // This name contains a terminal escape sequence, and no file by this name is created.
  const std::string evil = "e\x1b]0;owned\x07.prn";

  const Answer all = answer({"--pdf", "JM.prn", "CD.prn"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(all.out + all.err, "");
  // Converting writes a .pdf and a .txt beside each .prn and creates nothing else, so letter.prn,
  // which was not given, stays alone.
  EXPECT_EQ(testing::directoryListing("."),
            "CD.pdf\nCD.prn\nCD.txt\nJM.pdf\nJM.prn\nJM.txt\nletter.prn\n");

  const Answer mixed = answer({"--pdf", "letter.prn", "JM.prn", evil, "notes.txt"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.out, "");
  // The first line is matched only up to the start of its reason, so the detail after it is not
  // checked. The lines must appear in this order.
  const std::vector<std::string> lines = {
      "korvelin: letter.prn: not a report written by Korvelin: ",
      "korvelin: e\\x1b]0;owned\\x07.prn: cannot be read: No such file or directory\n",
      "korvelin: notes.txt: not a report file: the name does not end in .prn\n"};
  std::size_t at = 0;
  for (const std::string& line : lines) {
    at = mixed.err.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\nin:\n" << mixed.err;
  }
  // Exactly three newlines means one line for each file not converted, and no raw escape byte
  // reaches the error stream.
  EXPECT_EQ(std::count(mixed.err.begin(), mixed.err.end(), '\n'), 3) << mixed.err;
  EXPECT_EQ(mixed.err.find('\x1b'), std::string::npos);
  // JM.prn comes between two failures, so this shows that a failure does not stop the files after
  // it.
  EXPECT_EQ(testing::fileBytes("JM.txt"), reportText(report)) << "the good file between is done";
}

TEST(AnswerCommandLine, HelpThatCannotBeWrittenIsAFailure) {
  // Every write to /dev/full fails, so printing the usage fails and the status must be 1.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::string name = "korvelin", option = "--help";
  char* argv[] = {name.data(), option.data(), nullptr};
  EXPECT_EQ(answerCommandLine(2, argv, full, stderr), 1);
  std::fclose(full);
}

}  // namespace
}  // namespace korvelin
