/*
 * Runs a command found on PATH with the current environment and collects its standard output,
 * standard error and exit status. Both streams are read until end-of-file before the child is
 * reaped. If a pipe or the spawn fails, the result is returned with only what was gathered so far.
 */
#include "support/tool_output.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace korvelin::testing {

ToolOutput runTool(const std::vector<std::string>& argv) {
  ToolOutput output;
  int outPipe[2];
  int errPipe[2];
  if (pipe(outPipe) != 0) return output;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return output;
  }
  std::vector<char*> arguments;
  // posix_spawnp takes char*, not const char*. The strings stay alive because the caller's argv
  // outlives the spawn.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  // The child closes its copies of the read ends and keeps only the write ends as stdout and
  // stderr.
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent's write ends are closed, read returns 0 as soon as the tool closes its own.
  // Without this the loop would never see end-of-file.
  close(outPipe[1]);
  close(errPipe[1]);
  // Both pipes are read together, so that neither can fill up and stall the tool.
  std::array<pollfd, 2> fds{{{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}}};
  std::array<std::string*, 2> into{&output.out, &output.err};
  // If the spawn failed, nothing can write to the pipes, so the loop is skipped.
  int openPipes = spawned == 0 ? 2 : 0;
  while (openPipes > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A finished pipe is marked with fd -1, which poll ignores and this loop skips.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --openPipes;
      }
    }
  }
  close(outPipe[0]);
  close(errPipe[0]);
  // When the spawn failed there is no child to wait for.
  if (spawned != 0) return output;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // The exit status is set only when the tool exited normally; a tool killed by a signal leaves it
  // unchanged.
  if (WIFEXITED(status)) output.exitStatus = WEXITSTATUS(status);
  return output;
}

}  // namespace korvelin::testing
