#include "files/report_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "console/paste.h"
#include "files/local_file_name.h"
#include "files/replace_question.h"
#include "files/report.h"

namespace korvelin {

namespace {

constexpr std::string_view kExtension = ".prn";

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// A paste into the initials prompt: typed text up to its first line end,
// which is not Enter; control characters are left out. One beep when it
// does not fit.
void takePastedInitials(Console& console, std::string_view pasted, std::string& answer) {
  for (char c : pasted) {
    const auto code = static_cast<unsigned char>(c);
    if (code == '\r') return;
    if (code < 32) continue;
    if (answer.size() >= kInitialsAnswerLimit) {
      console.beep();
      return;
    }
    answer += c;
    console.write(std::string(1, c));
  }
}

// The line input of the initials prompt: printable keys are echoed and
// kept, Backspace takes back the last one, Enter ends the line. Anything
// else, and a key beyond the length limit, only beeps.
std::string readInitialsLine(Console& console) {
  std::string answer;
  for (;;) {
    const KeyText key = console.waitKey();
    if (isPaste(key)) {
      takePastedInitials(console, pastedText(key), answer);
      continue;
    }
    const bool ordinary = key.size() == 1;
    const auto code = ordinary ? static_cast<unsigned char>(key[0]) : 0;
    if (ordinary && code == '\r') {
      console.writeLine("");
      return answer;
    }
    if (ordinary && code == '\b') {
      if (answer.empty()) {
        console.beep();
        continue;
      }
      answer.pop_back();
      // Separate writes, so that the blank lands on the right cell also
      // when the cursor stands past the right edge or in column 1.
      console.write("\x1d");
      console.write(" ");
      console.write("\x1d");
      continue;
    }
    if (!ordinary || code < 32 || answer.size() >= kInitialsAnswerLimit) {
      console.beep();
      continue;
    }
    answer += key;
    console.write(key);
  }
}

// Tells the user why the report could not be saved and waits for a key.
void showSaveFailure(Console& console, const std::string& fileName, const std::error_code& error) {
  console.clearScreen();
  console.moveCursor(10, 5);
  console.writeLine("The report could not be saved in " + fileName + ":");
  console.write("    ");
  console.writeLine(error.message());
  console.writeLine("");
  console.write("    ");
  console.writeLine("Press any key to type the initials again.");
  console.waitKey();
}

}  // namespace

std::optional<std::string> initialsField(std::string_view answer) {
  std::size_t start = 0;
  while (start < answer.size() && isSpaceOrTab(answer[start])) ++start;
  std::string_view rest = answer.substr(start);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) return std::string(rest);
    for (char c : rest.substr(close + 1)) {
      if (!isSpaceOrTab(c)) return std::nullopt;
    }
    return std::string(rest.substr(0, close));
  }
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(rest);
}

bool usableInitials(std::string_view initials, std::size_t longestName) {
  if (initials.empty() || initials == "." || initials == "..") return false;
  if (initials.find('/') != std::string_view::npos) return false;
  if (initials.find('\0') != std::string_view::npos) return false;
  return initials.size() + kExtension.size() <= longestName;
}

std::size_t longestFileName() {
  const long limit = ::pathconf(".", _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
}

std::string reportFileName(std::string_view initials) {
  std::string name(initials);
  name += kExtension;
  return name;
}

std::string askInitials(Console& console) {
  for (;;) {
    console.write("What are the initials of the employee ");
    console.write("? ");
    const std::string answer = readInitialsLine(console);
    const std::optional<std::string> field = initialsField(answer);
    // Judged as the name the file gets in the locale's character set.
    if (field && usableInitials(localFileName(*field, LocaleCodec()), longestFileName())) {
      return *field;
    }
    console.writeLine("");
    console.writeLine("Redo from start");
  }
}

PlacementResult saveReportFile(const std::string& fileName, std::string_view bytes,
                               const std::optional<FileIdentity>& expected) {
  // The report holds a social security number: the owner alone may read it.
  return placeFile(fileName, bytes, S_IRUSR | S_IWUSR, expected);
}

std::string writeReportFile(Console& console, const Appraisal& appraisal) {
  ReportSink sink = ReportSink::file();
  writeReport(appraisal, sink, " ");
  for (;;) {
    console.clearScreen();
    console.moveCursor(10, 5);
    const std::string fileName = reportFileName(askInitials(console));
    // The name as the screen shows it; on disk, in the locale's characters.
    const std::string localName = localFileName(fileName, LocaleCodec());
    // Until the report is saved, the user declines, or it fails. When the
    // name changed while the user answered (another copy of the program
    // saved under it), the new file is asked about in turn.
    for (;;) {
      std::optional<FileIdentity> earlier;
      PlacementResult result{Placement::Failed, identifyFile(localName, earlier)};
      if (!result.error) {
        if (earlier && !agreesToReplace(console, fileName)) break;
        result = saveReportFile(localName, sink.bytes(), earlier);
      }
      if (result.placement == Placement::Placed) return fileName;
      if (result.placement == Placement::NameChanged) continue;
      showSaveFailure(console, fileName, result.error);
      break;
    }
  }
}

}  // namespace korvelin
