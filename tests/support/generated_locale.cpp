#include "support/generated_locale.h"

#include <fcntl.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

extern char** environ;

namespace korvelin::testing {

namespace {

// Runs localedef without a shell; its exit status, or -1 when it could not
// be started.
int runLocaledef(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Whether the C library loads the locale `name` from `directory`. Asked
// through setlocale, which forgets LOCPATH again (newlocale would keep it).
bool loads(const std::filesystem::path& directory, const std::string& name) {
  const char* previous = std::getenv("LOCPATH");
  const std::string saved = previous != nullptr ? previous : "";
  const std::string before = setlocale(LC_CTYPE, nullptr);
  setenv("LOCPATH", directory.c_str(), 1);
  const bool loaded = setlocale(LC_CTYPE, name.c_str()) != nullptr;
  setlocale(LC_CTYPE, before.c_str());
  if (previous != nullptr) {
    setenv("LOCPATH", saved.c_str(), 1);
  } else {
    unsetenv("LOCPATH");
  }
  return loaded;
}

}  // namespace

std::optional<GeneratedLocale> generatedLocale(const std::string& charset, std::string* whyNot) {
  namespace fs = std::filesystem;
  const std::string name = "en_US." + charset;
  const fs::path directory =
      fs::temp_directory_path() / ("korvelin-test-locales-" + std::to_string(getuid()));
  std::error_code ignored;
  mkdir(directory.c_str(), 0700);  // or it is there already
  // Locales are code the C library reads: only from a directory of this
  // user's that nobody else may write into.
  struct stat owner {};
  if (lstat(directory.c_str(), &owner) != 0 || !S_ISDIR(owner.st_mode) ||
      owner.st_uid != getuid() || (owner.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    if (whyNot != nullptr)
      *whyNot = directory.string() + " is not a private directory of this user";
    return std::nullopt;
  }
  if (!fs::exists(directory / name) || !loads(directory, name)) {
    // Built beside the shared directory's entry and renamed into place, so
    // a test process running at the same time never sees half a locale.
    const fs::path building = directory / (".building-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(building, ignored);
    const int status = runLocaledef({"localedef", "-i", "en_US", "-f", charset, building.string()});
    // Status 1 means warnings only.
    if (status < 0 || status > 1 || !fs::exists(building)) {
      fs::remove_all(building, ignored);
      if (whyNot != nullptr) {
        *whyNot = status < 0 ? "localedef is not installed"
                             : "localedef cannot build " + name +
                                   " (are the locale sources of the Debian package "
                                   "\"locales\" installed?)";
      }
      return std::nullopt;
    }
    fs::rename(building, directory / name, ignored);  // fails harmlessly when another won
    fs::remove_all(building, ignored);
  }
  if (!loads(directory, name)) {
    if (whyNot != nullptr) *whyNot = "the C library cannot load the built locale " + name;
    return std::nullopt;
  }
  return GeneratedLocale{name, directory.string()};
}

}  // namespace korvelin::testing
