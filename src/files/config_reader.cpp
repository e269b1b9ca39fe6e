#include "files/config_reader.h"

namespace korvelin {

namespace {

constexpr char kEndOfFile = '\x1a';  // Ctrl-Z

// Walks the bytes of a file field by field. The bytes are taken up to the
// first Ctrl-Z with every NUL already gone, so the rules below never see
// either.
class FieldScanner {
 public:
  explicit FieldScanner(std::string_view content) {
    for (char c : content) {
      if (c == kEndOfFile) break;
      if (c != '\0') bytes_.push_back(c);
    }
  }

  // The next field, or none when the file ends before it begins.
  std::optional<std::string> next() {
    skip(' ');
    if (atEnd()) return std::nullopt;
    std::string field = peek() == '"' ? quoted() : unquoted();
    const std::size_t start = field.find_first_not_of(" \t\n");
    field.erase(0, start == std::string::npos ? field.size() : start);
    return field;
  }

 private:
  bool atEnd() const { return position_ >= bytes_.size(); }
  char peek() const { return bytes_[position_]; }
  bool at(char c) const { return !atEnd() && peek() == c; }
  bool atCrLf() const {
    return at('\r') && position_ + 1 < bytes_.size() && bytes_[position_ + 1] == '\n';
  }
  void skip(char c) {
    while (at(c)) ++position_;
  }

  // Everything up to the closing quote; what follows the quote ends the
  // field only when it is a comma or a CR LF, else it is left for the next.
  std::string quoted() {
    ++position_;
    const std::size_t close = bytes_.find('"', position_);
    const std::size_t end = close == std::string::npos ? bytes_.size() : close;
    std::string field = bytes_.substr(position_, end - position_);
    position_ = end;
    if (atEnd()) return field;
    ++position_;
    skip(' ');
    if (at(',')) {
      ++position_;
    } else if (atCrLf()) {
      position_ += 2;
    }
    return field;
  }

  std::string unquoted() {
    std::string field;
    while (!atEnd()) {
      const char c = peek();
      ++position_;
      if (c == ',') break;
      if (c == '\r') {
        if (at('\n')) ++position_;
        break;
      }
      if (c == '\n') {
        // A line feed without its CR does not end the field; nor does a CR
        // that comes right after such a line feed.
        if (at('\r')) ++position_;
        continue;
      }
      field.push_back(c);
    }
    const std::size_t last = field.find_last_not_of(' ');
    field.erase(last == std::string::npos ? 0 : last + 1);
    return field;
  }

  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<ConfigurationFields> readConfigurationFields(std::string_view content) {
  FieldScanner scanner(content);
  std::optional<std::string> printerType = scanner.next();
  if (!printerType) return std::nullopt;
  std::optional<std::string> companyName = scanner.next();
  if (!companyName) return std::nullopt;
  return ConfigurationFields{std::move(*printerType), std::move(*companyName)};
}

}  // namespace korvelin
