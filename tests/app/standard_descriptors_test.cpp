#include "app/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

// What each of descriptors 0 to 2 is, and which descriptor a pipe opened
// next gets, in a child that closed `closed` and then called
// openStandardDescriptors(): a line per descriptor ("null", "same",
// "closed" or "other"), then "pipe N".
std::string afterClosing(const std::vector<int>& closed) {
  int report[2];
  EXPECT_EQ(pipe2(report, O_CLOEXEC), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Known descriptors to start from: the ends of a pipe of the child's own.
    int own[2];
    if (pipe(own) != 0) _exit(1);
    dup2(own[0], STDIN_FILENO);
    dup2(own[1], STDOUT_FILENO);
    dup2(own[1], STDERR_FILENO);
    struct stat before[3] = {};
    for (int fd = 0; fd <= 2; ++fd) fstat(fd, &before[fd]);
    for (int fd : closed) close(fd);
    const bool opened = openStandardDescriptors();
    std::string text = opened ? "" : "failed\n";
    struct stat null {};
    stat("/dev/null", &null);
    for (int fd = 0; fd <= 2; ++fd) {
      struct stat now {};
      if (fstat(fd, &now) != 0) {
        text += "closed\n";
      } else if (now.st_rdev == null.st_rdev && S_ISCHR(now.st_mode) &&
                 (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR) {
        text += "null\n";
      } else if (now.st_dev == before[fd].st_dev && now.st_ino == before[fd].st_ino) {
        text += "same\n";
      } else {
        text += "other\n";
      }
    }
    int fds[2];
    text += pipe(fds) == 0 ? "pipe " + std::to_string(fds[0]) : "no pipe";
    [[maybe_unused]] const ssize_t written = write(report[1], text.data(), text.size());
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char bytes[256];
  ssize_t count;
  while ((count = read(report[0], bytes, sizeof bytes)) > 0) text.append(bytes, count);
  close(report[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return text;
}

TEST(OpenStandardDescriptors, AClosedOneIsDevNullAndNothingLaterTakesItsPlace) {
  struct Case {
    std::vector<int> closed;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "same\nsame\nsame\npipe "},     {{2}, "same\nsame\nnull\npipe "},
      {{0}, "null\nsame\nsame\npipe "},    {{1}, "same\nnull\nsame\npipe "},
      {{0, 2}, "null\nsame\nnull\npipe "}, {{0, 1, 2}, "null\nnull\nnull\npipe "},
  };
  for (const Case& c : cases) {
    std::string name;
    for (int fd : c.closed) name += std::to_string(fd) + " ";
    SCOPED_TRACE("closed: " + name);
    const std::string text = afterClosing(c.closed);
    ASSERT_TRUE(text.starts_with(c.expected)) << text;
    EXPECT_GE(std::stoi(text.substr(c.expected.size())), 3) << text;
  }
}

}  // namespace
}  // namespace korvelin
