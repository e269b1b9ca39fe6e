/*
 * Checks TerminalOutput writing into a pipe that nobody reads. send returns true even when the
 * pipe fills, keeping the rest pending for flush. drop discards what is pending, and sendWithin
 * gives up after its budget. attach sets O_NONBLOCK on the descriptor and detach restores its
 * flags. A closed reader makes send fail.
 */
#include "console/terminal_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace korvelin {
namespace {

// A pipe stands in for a terminal whose reader stopped reading: it fills.
struct StalledReader : ::testing::Test {
  // ends[0] is the read end and ends[1] the write end; -1 marks a closed end so TearDown skips it.
  int ends[2] = {-1, -1};
  void SetUp() override { ASSERT_EQ(::pipe(ends), 0); }
  void TearDown() override {
    for (int fd : ends) {
      if (fd >= 0) ::close(fd);
    }
  }
  // The read end is made non-blocking so that read returns -1 once the pipe is empty, ending the
  // loop instead of hanging.
  std::string readAll() {
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    std::string bytes;
    char buffer[65536];
    ssize_t count;
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0)
      bytes.append(buffer, static_cast<std::size_t>(count));
    return bytes;
  }
};

TEST_F(StalledReader, WhatDoesNotFitIsKeptAndSentOnceTheReaderReads) {
  TerminalOutput output;
  output.attach(ends[1]);
  std::string big;
  for (int i = 0; i < 200000; ++i) big += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(output.send(big)) << "returns though the pipe is full";
  EXPECT_TRUE(output.pending());
  std::string received = readAll();
  EXPECT_LT(received.size(), big.size());
  // flush and readAll alternate, each read making room for the next flush, until nothing is
  // pending.
  while (output.pending()) {
    ASSERT_TRUE(output.flush());
    received += readAll();
  }
  EXPECT_EQ(received, big) << "nothing lost, nothing twice";
}

// With the pipe full, a budget of 1 is not enough, and "leave" stays pending. After drop and a
// read empty the pipe, a budget of 1000 sends exactly "leave".
TEST_F(StalledReader, SendWithinGivesUpAfterItsBudget) {
  TerminalOutput output;
  output.attach(ends[1]);
  ASSERT_TRUE(output.send(std::string(200000, 'x')));
  ASSERT_TRUE(output.pending());
  output.drop();
  EXPECT_FALSE(output.pending());
  // The pipe is still full: nothing more goes, and the call returns.
  EXPECT_FALSE(output.sendWithin("leave", 1));
  EXPECT_TRUE(output.pending()) << "kept, like any output";
  output.drop();
  readAll();
  EXPECT_TRUE(output.sendWithin("leave", 1000));
  EXPECT_EQ(readAll(), "leave");
}

TEST_F(StalledReader, ASharedDescriptorGetsItsFlagsBack) {
  const int before = ::fcntl(ends[1], F_GETFL);
  ASSERT_EQ(before & O_NONBLOCK, 0);
  {
    TerminalOutput output;
    output.attach(ends[1]);  // not a terminal: no device to open again
    EXPECT_EQ(output.fd(), ends[1]);
    EXPECT_NE(::fcntl(ends[1], F_GETFL) & O_NONBLOCK, 0);
    output.detach();
    EXPECT_EQ(::fcntl(ends[1], F_GETFL), before);
    output.detach();  // twice is harmless
    EXPECT_EQ(output.fd(), -1);
  }
  EXPECT_EQ(::fcntl(ends[1], F_GETFL), before);
}

TEST_F(StalledReader, AGoneReaderIsAFailure) {
  TerminalOutput output;
  output.attach(ends[1]);
  ::close(ends[0]);
  ends[0] = -1;
  // SIGPIPE is ignored so that the write to a pipe with no reader fails instead of ending the test
  // process.
  signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(output.send("x"));
  signal(SIGPIPE, SIG_DFL);
  EXPECT_FALSE(output.pending());
}

}  // namespace
}  // namespace korvelin
