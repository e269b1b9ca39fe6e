#pragma once
// Runs the real program in a tmux pane (80 x 25 unless told otherwise) on a
// private tmux server, types into it and reads back the screen a user would
// see.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvelin::e2e {

// One cell as the terminal emulator shows it. Colours are converted back to
// the PC palette numbers the program uses (0 black ... 15 white); -1 is the
// terminal's default colour.
struct ShownCell {
  std::string glyph = " ";  // UTF-8
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

struct ShownScreen {
  std::vector<std::vector<ShownCell>> rows;  // 25 rows of 80 cells
  int cursorRow = 1;                         // 1-based
  int cursorColumn = 1;
  bool cursorVisible = true;

  // Row r (1-based) as UTF-8 text, columns from..from+count-1.
  std::string text(int row, int from = 1, int count = 80) const;
  const ShownCell& at(int row, int column) const { return rows.at(row - 1).at(column - 1); }
  // Does any row contain `needle`?
  bool contains(std::string_view needle) const;
  // All rows, for failure messages.
  std::string dump() const;
};

class TmuxTerminal {
 public:
  struct Options {
    std::filesystem::path workDir;
    // The shell command run in the pane; it runs in workDir.
    std::string command;
    std::vector<std::string> environment;  // "NAME=value" pairs added to the pane
    int columns = 80;
    int rows = 25;
  };

  explicit TmuxTerminal(Options options);
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Sends tmux key names ("F2", "Enter", "Escape", "BSpace", "Up", "C-q").
  void press(const std::string& keyName);
  // Sends the characters literally.
  void type(const std::string& text);
  // Sends these very bytes, whatever character set they are in (type()
  // would take them as UTF-8).
  void typeBytes(std::string_view bytes);
  // Pastes the text as the user's paste would come: marked as a paste when
  // the program turned bracketed paste on, with its line ends as CR.
  void paste(const std::string& text);

  ShownScreen capture() const;
  // Polls the screen until `ready` holds; false when the time runs out.
  bool waitFor(const std::function<bool(const ShownScreen&)>& ready,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool waitForText(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Waits until the screen shows `text` and then stops changing for a moment.
  bool waitForQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  // Resizes the pane's window.
  void resize(int columns, int rows);
  // The process id of the program running in the pane (the pane's own process).
  int panePid() const;
  // Appends everything the pane's program writes to the terminal from now
  // on, byte for byte, to `file`.
  void recordOutput(const std::filesystem::path& file);
  // The pane's title, as escape sequences from the program may set it.
  std::string paneTitle() const;

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;
  std::string socket_;
  std::string session_;
};

// Runs a command without a shell and returns its standard output.
std::string runCommand(const std::vector<std::string>& argv, int* exitStatus = nullptr);

// A fresh temporary directory, removed with its contents at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);
// Puts the shipped description files into `dir`.
void copyDescriptionFiles(const std::filesystem::path& dir);

// Single-quotes a text for the shell command of a pane.
std::string shellQuoted(std::string_view text);

// The command the program is started under, from the environment variable
// KORVELIN_E2E_WRAPPER (for example "valgrind --error-exitcode=99 ..."),
// followed by a space; empty when it is not set. Its first word is made an
// absolute path, so the program may be started with another search path.
std::string programWrapper();

// How many times longer every wait for the screen may take, from
// KORVELIN_E2E_TIME_SCALE (default 1): a wrapped program is much slower.
int timeScale();

}  // namespace korvelin::e2e
