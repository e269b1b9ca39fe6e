#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {
namespace {

TEST(InterpretCommandLine, WhatTheArgumentsAskFor) {
  struct Case {
    std::vector<std::string_view> arguments;
    CommandLineRequest request;
    std::string refused;
  };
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
  };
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

TEST(UsageText, TellsWhatAUserNeedsBeforeStarting) {
  const std::string text = usageText("/opt/k/share/korvelin");
  EXPECT_TRUE(text.starts_with("Usage: korvelin [--help | --version]\n")) << text;
  for (const char* needle : {"F2 ends the program", "KORVELIN.CFG", "KNOW.REV ... HOUSE.REV",
                             "INITIALS.prn", "KORVELIN.SAV", "current directory",
                             "Shipped description files: /opt/k/share/korvelin\n", "--help",
                             "--version", "\n  0 ", "\n  1 ", "\n  2 ", "\n  128+N "}) {
    EXPECT_NE(text.find(needle), std::string::npos) << needle << "\n" << text;
  }
  // It fits the terminal it describes.
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
  }
}

TEST(RefusalText, NamesTheArgumentWithoutLettingItActOnTheTerminal) {
  EXPECT_EQ(refusalText("--frobnicate"),
            "korvelin: unrecognized argument '--frobnicate'\n"
            "Try 'korvelin --help' for more information.\n");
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
Answer answer(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "korvelin");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Answer result;
  result.status = answerCommandLine(static_cast<int>(arguments.size()), argv.data(), out, err);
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
}

TEST(AnswerCommandLine, HelpThatCannotBeWrittenIsAFailure) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::string name = "korvelin", option = "--help";
  char* argv[] = {name.data(), option.data(), nullptr};
  EXPECT_EQ(answerCommandLine(2, argv, full, stderr), 1);
  std::fclose(full);
}

}  // namespace
}  // namespace korvelin
