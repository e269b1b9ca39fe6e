/*
 * Runs a program inside a detached tmux session on a private socket and reads its screen back as a
 * grid of cells. TmuxTerminal sends keys, raw bytes, pastes and resizes as tmux commands, each run
 * through runCommand. capture() turns capture-pane's escape-coloured text into 25 rows of 80
 * ShownCells and adds the cursor, both taken from one tmux call. The SGR state in parseRow is
 * carried from row to row. waitFor and waitForQuiet poll capture() until deadlines that
 * timeScale() stretches, and the rest are small file, directory and quoting helpers the tests
 * share.
 */
#include "e2e/tmux_terminal.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// Passed to posix_spawnp so every child starts with the test process's own environment.
extern char** environ;

namespace korvelin::e2e {

namespace {

// PC palette number of an ANSI colour number 0-15.
int pcColourOf(int ansi) {
  // Reorders the eight base colours, and the high bit adds 8: ANSI 1 gives 4 and ANSI 10 gives 2 +
  // 8 = 10. A number outside 0-15 gives -2, kept apart from -1, which means the terminal's default
  // colour.
  static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (ansi < 0 || ansi > 15) return -2;
  return kPcOfAnsi[ansi & 7] + (ansi >= 8 ? 8 : 0);
}

// The SGR state in force while a row is read, with -1 for a default colour; parseRow copies it
// into each cell.
struct Attributes {
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

// Empty parts count as 0, so "\x1b[m" resets like "\x1b[0m". For example "1;92" sets bold and then
// foreground pcColourOf(10) = 10. Numbers not listed here are ignored.
void applySgr(const std::string& parameters, Attributes& attributes) {
  std::vector<int> numbers;
  std::stringstream stream(parameters);
  std::string part;
  while (std::getline(stream, part, ';')) numbers.push_back(part.empty() ? 0 : std::stoi(part));
  if (numbers.empty()) numbers.push_back(0);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) {
      attributes = Attributes{};
    } else if (n == 1) {
      attributes.bold = true;
    } else if (n == 22) {
      attributes.bold = false;
    } else if (n == 5) {
      attributes.blink = true;
    } else if (n == 25) {
      attributes.blink = false;
    } else if (n == 7) {
      attributes.reverse = true;
    } else if (n == 27) {
      attributes.reverse = false;
    } else if (n >= 30 && n <= 37) {
      attributes.foreground = pcColourOf(n - 30);
    } else if (n >= 90 && n <= 97) {
      attributes.foreground = pcColourOf(n - 90 + 8);
    } else if (n >= 40 && n <= 47) {
      attributes.background = pcColourOf(n - 40);
    } else if (n >= 100 && n <= 107) {
      attributes.background = pcColourOf(n - 100 + 8);
    } else if (n == 39) {
      attributes.foreground = -1;
    } else if (n == 49) {
      attributes.background = -1;
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? attributes.foreground : attributes.background) = pcColourOf(numbers[i + 2]);
      i += 2;
    } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
      (n == 38 ? attributes.foreground : attributes.background) = -2;
      i += 4;
    }
  }
}

// `attributes` is passed by reference, so colours set on one row still hold on the next one, as
// they do on the terminal.
std::vector<ShownCell> parseRow(const std::string& line, Attributes& attributes) {
  std::vector<ShownCell> cells;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == 0x1b) {
      if (i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7e)) ++end;
        if (end < line.size() && line[end] == 'm')
          applySgr(line.substr(i + 2, end - i - 2), attributes);
        i = end + 1;
      } else if (i + 1 < line.size() && line[i + 1] == ']') {
        // OSC: skip up to BEL or ST.
        std::size_t end = i + 2;
        while (end < line.size() && line[end] != '\a' &&
               !(line[end] == 0x1b && end + 1 < line.size() && line[end + 1] == '\\')) {
          ++end;
        }
        // Steps past BEL (one byte) or ST (two bytes). With neither one present, i ends past the
        // line's end, and that ends the loop.
        i = end + (end < line.size() && line[end] == '\a' ? 1 : 2);
      } else {
        i += 2;
      }
      continue;
    }
    // The UTF-8 lead byte sets how many bytes form one cell's glyph, so "╔" (three bytes) fills
    // one cell.
    std::size_t length = 1;
    if (byte >= 0xf0) {
      length = 4;
    } else if (byte >= 0xe0) {
      length = 3;
    } else if (byte >= 0xc0) {
      length = 2;
    }
    ShownCell cell;
    cell.glyph = line.substr(i, length);
    cell.foreground = attributes.foreground;
    cell.background = attributes.background;
    cell.blink = attributes.blink;
    cell.bold = attributes.bold;
    cell.reverse = attributes.reverse;
    cells.push_back(cell);
    i += length;
  }
  return cells;
}

// Counts TmuxTerminals in this process, so each one gets its own socket name.
std::atomic<int> sessionCounter{0};

}  // namespace

// Columns are 1-based and stop at 80, so text(row, 75, 10) joins six glyphs.
std::string ShownScreen::text(int row, int from, int count) const {
  std::string out;
  for (int column = from; column < from + count && column <= 80; ++column) {
    out += at(row, column).glyph;
  }
  return out;
}

// Searches row by row, so a needle split across two rows is not found.
bool ShownScreen::contains(std::string_view needle) const {
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
    if (text(row).find(needle) != std::string::npos) return true;
  }
  return false;
}

std::string ShownScreen::dump() const {
  std::string out;
  // The "|" marks each row's end, which keeps trailing spaces visible in failure messages.
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) out += text(row) + "|\n";
  return out;
}

// Collects the child's standard output; its standard error is inherited. When the spawn fails, the
// status stays 127. A child ended by a signal reports 128 + the signal, as a shell would: SIGTERM
// (15) gives 143.
std::string runCommand(const std::vector<std::string>& argv, int* exitStatus) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  // The child closes both pipe ends after dup2, so only its descriptor 1 still writes into the
  // pipe.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never see end of file.
  close(pipeFds[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 127;
  if (spawned == 0) waitpid(pid, &status, 0);
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return out;
}

TmuxTerminal::TmuxTerminal(Options options) {
  // The pid and the counter keep parallel test processes, and several sessions in one process,
  // from sharing a tmux server.
  socket_ = "korvelin-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessionCounter++);
  session_ = "k";
  const std::string conf = "/tmp/" + socket_ + ".conf";
  // escape-time 0 stops tmux from holding back a lone Esc, so the program's own Esc wait is the
  // one measured. With the status line off, the pane gets every row of the window, and
  // history-limit 0 keeps no scrollback.
  writeFile(conf,
            "set -g status off\n"
            "set -g default-terminal tmux-256color\n"
            "set -g escape-time 0\n"
            "set -g history-limit 0\n");
  std::string command;
  // Each variable is shell-quoted and exported ahead of the command that tmux's shell runs.
  for (const std::string& variable : options.environment) {
    command += "export " + shellQuoted(variable) + "; ";
  }
  command += options.command;
  int status = 0;
  runCommand({TMUX_PROGRAM, "-L", socket_, "-f", conf, "new-session", "-d", "-x",
              std::to_string(options.columns), "-y", std::to_string(options.rows), "-s", session_,
              "-c", options.workDir.string(), command},
             &status);
  // The server has already read the file when it started the session, so it can go.
  std::filesystem::remove(conf);
  if (status != 0) throw std::runtime_error("tmux could not start a session");
}

// Killing the server closes the pane and with it the program, if it is still running.
TmuxTerminal::~TmuxTerminal() { tmux({"kill-server"}); }

std::string TmuxTerminal::tmux(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{TMUX_PROGRAM, "-L", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runCommand(argv);
}

// tmux reads `keyName` as a key name, such as "F2" or "Escape"; type() below sends its text
// literally with -l.
void TmuxTerminal::press(const std::string& keyName) {
  tmux({"send-keys", "-t", session_, keyName});
}

void TmuxTerminal::type(const std::string& text) {
  tmux({"send-keys", "-t", session_, "-l", text});
}

void TmuxTerminal::typeBytes(std::string_view bytes) {
  std::vector<std::string> arguments{"send-keys", "-t", session_, "-H"};
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Two lowercase hex digits per byte, so 0xe9 becomes "e9", and tmux sends that byte as it
    // stands.
    arguments.push_back({kHex[byte >> 4], kHex[byte & 15]});
  }
  tmux(arguments);
}

void TmuxTerminal::paste(const std::string& text) {
  tmux({"set-buffer", "-b", "e2e-paste", "--", text});
  // -p wraps the text in bracketed-paste markers if the program has asked for them, and -d deletes
  // the buffer afterwards.
  tmux({"paste-buffer", "-p", "-d", "-b", "e2e-paste", "-t", session_});
}

ShownScreen TmuxTerminal::capture() const {
  ShownScreen screen;
  // One tmux call for the cells and the cursor: the server runs both
  // commands before it reads more output from the pane, so the cursor
  // belongs to the very screen captured (two calls could see the cells
  // before a redraw and the cursor after it).
  const std::string raw =
      tmux({"capture-pane", "-p", "-e", "-N", "-t", session_, ";", "display-message", "-p", "-t",
            session_, "#{cursor_x} #{cursor_y} #{cursor_flag}"});
  std::vector<std::string> lines;
  std::stringstream stream(raw);
  // The last line is display-message's cursor line; all the lines before it are screen rows.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  const std::string cursorLine = lines.empty() ? std::string() : lines.back();
  if (!lines.empty()) lines.pop_back();
  Attributes attributes;
  for (const std::string& line : lines) {
    // Keeps at most 25 rows and cuts or pads each one to 80 cells. Missing rows are filled with
    // blank cells, so a 24-row pane has a blank row 25.
    if (screen.rows.size() == 25) break;
    std::vector<ShownCell> row = parseRow(line, attributes);
    row.resize(80);
    screen.rows.push_back(std::move(row));
  }
  screen.rows.resize(25, std::vector<ShownCell>(80));
  std::stringstream cursor(cursorLine);
  // If the cursor line does not parse, the cursor reads as visible at row 1, column 1.
  int x = 0, y = 0, flag = 1;
  cursor >> x >> y >> flag;
  // tmux counts from 0, and ShownScreen counts from 1.
  screen.cursorColumn = x + 1;
  screen.cursorRow = y + 1;
  screen.cursorVisible = flag != 0;
  return screen;
}

bool TmuxTerminal::waitFor(const std::function<bool(const ShownScreen&)>& ready,
                           std::chrono::milliseconds timeout) const {
  // Checks before it looks at the deadline, so there is at least one capture even when the timeout
  // is zero. It polls every 20 ms.
  const auto deadline = std::chrono::steady_clock::now() + timeout * timeScale();
  for (;;) {
    if (ready(capture())) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxTerminal::waitForText(std::string_view text, std::chrono::milliseconds timeout) const {
  return waitFor([&](const ShownScreen& screen) { return screen.contains(text); }, timeout);
}

bool TmuxTerminal::waitForQuiet(std::chrono::milliseconds quiet,
                                std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout * timeScale();
  // Compares only the dumped glyphs, so a change in colour, blink or cursor alone does not restart
  // the quiet time.
  std::string last = capture().dump();
  auto stableSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string now = capture().dump();
    if (now != last) {
      last = std::move(now);
      stableSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - stableSince >= quiet) {
      return true;
    }
  }
  return false;
}

void TmuxTerminal::resize(int columns, int rows) {
  tmux(
      {"resize-window", "-t", session_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

int TmuxTerminal::panePid() const {
  // Returns 0 when tmux prints no number, which the tests check for.
  return std::atoi(tmux({"display-message", "-p", "-t", session_, "#{pane_pid}"}).c_str());
}

void TmuxTerminal::recordOutput(const std::filesystem::path& file) {
  // With -o a pipe opens only if none is open yet. The pane's output is appended to the file.
  tmux({"pipe-pane", "-o", "-t", session_, "cat >> " + shellQuoted(file.string())});
}

std::string TmuxTerminal::paneTitle() const {
  std::string title = tmux({"display-message", "-p", "-t", session_, "#{pane_title}"});
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvelin-e2e-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why the pattern's own buffer is passed.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner full permissions back before removing, so a directory whose permissions a test
  // took away can still be deleted; errors are ignored.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, which lets waitFor predicates read a
  // file before it exists.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  // Truncates any earlier content and reports no failure.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void copyDescriptionFiles(const std::filesystem::path& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(KORVELIN_DATA_DIR)) {
    // Only the .REV files are copied; anything else in the data directory is left out.
    if (entry.path().extension() == ".REV") {
      std::filesystem::copy_file(entry.path(), dir / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

std::string programWrapper() {
  const char* wrapper = std::getenv("KORVELIN_E2E_WRAPPER");
  if (wrapper == nullptr || *wrapper == '\0') return "";
  std::string words(wrapper);
  const std::size_t end = words.find(' ');
  const std::string first = words.substr(0, end);
  // A first word without '/' is looked up with command -v and replaced by the full path it finds,
  // and the rest of the words are kept. If nothing is found, the word stays as it was.
  if (first.find('/') == std::string::npos) {
    std::string found = runCommand({"sh", "-c", "command -v " + shellQuoted(first)});
    while (!found.empty() && found.back() == '\n') found.pop_back();
    if (!found.empty()) words = found + (end == std::string::npos ? "" : words.substr(end));
  }
  // The trailing space lets the result go directly in front of the program's path.
  return words + " ";
}

int timeScale() {
  const char* scale = std::getenv("KORVELIN_E2E_TIME_SCALE");
  // A missing, unparseable or non-positive value gives 1.
  const int value = scale != nullptr ? std::atoi(scale) : 1;
  return value > 0 ? value : 1;
}

std::string shellQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // Each quote ends the quoting, adds an escaped quote and opens the quoting again: it's becomes
    // 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace korvelin::e2e
