// The configuration reader on any file content, and the writer's file read
// back for any company name.
//
// Any content: reading never throws; the two values hold no NUL and no
// Ctrl-Z; neither begins with a space, tab or LF; an unquoted value holds no
// CR or LF and ends in no space; and both values are those of a second,
// differently built reading of the field rules (below).
//
// Any name a line entry can give (bytes 1-255 but CR, LF and Ctrl-Z, the
// extended keys, code 0 and a scan code, and a lone code 0), written by the
// program's writer with either printer type: the file has both fields, the
// printer type reads back as written, and the company name reads back as
// the writer promises, modelled here independently of the writer:
// - a name without a comma, or without a double quote, comes back whole,
//   less its leading spaces and tabs and its trailing spaces;
// - a name holding both comes back by the plain rule: a name whose first
//   character after its spaces is a double quote, with another behind it,
//   comes back as what lies between the two; any other is cut at its first
//   comma.
// NULs are never carried: the name comes back as if they were not there.
// A Ctrl-Z ends the file wherever it stands, so a name holding one is cut
// there by design, and one that starts with it leaves no second field (the
// configuration stage reports that); the names made here hold none.
//
// Input: the whole input is the file content. The name is made of the same
// bytes: byte 0 chooses the printer type, the rest make the name (see
// nameFrom).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/key_decoder.h"
#include "files/config_reader.h"
#include "files/config_writer.h"
#include "targets/targets.h"

namespace korvelin::fuzz {

namespace {

constexpr char kCtrlZ = '\x1a';

std::string withoutLeading(std::string_view text, std::string_view characters) {
  const std::size_t first = text.find_first_not_of(characters);
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string withoutTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string without(std::string_view text, std::string_view characters) {
  std::string kept;
  for (char c : text) {
    if (characters.find(c) == std::string_view::npos) kept.push_back(c);
  }
  return kept;
}

struct ReferenceField {
  std::string value;
  bool quoted;
};

// The field rules, read a second way: the text is cut at its first Ctrl-Z
// and loses its NULs; a quoted field is what lies between its quote and the
// next; an unquoted field ends at the first comma, or at the first CR that
// does not stand right behind a LF, and loses every LF and CR inside it
// (a LF alone and a CR behind it are dropped, and no other CR can be
// inside).
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view content) {
    text_ = without(content.substr(0, std::min(content.find(kCtrlZ), content.size())),
                    std::string_view("\0", 1));
  }

  std::optional<ReferenceField> next() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    if (at_ >= text_.size()) return std::nullopt;
    if (text_[at_] == '"') {
      const std::size_t open = at_;
      const std::size_t close = text_.find('"', open + 1);
      if (close == std::string::npos) {
        at_ = text_.size();
        return ReferenceField{withoutLeading(text_.substr(open + 1), " \t\n"), true};
      }
      std::string value = text_.substr(open + 1, close - open - 1);
      at_ = close + 1;
      while (at_ < text_.size() && text_[at_] == ' ') ++at_;
      if (text_.compare(at_, 1, ",") == 0) {
        at_ += 1;
      } else if (text_.compare(at_, 2, "\r\n") == 0) {
        at_ += 2;
      }
      return ReferenceField{withoutLeading(value, " \t\n"), true};
    }
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != ',' &&
           !(text_[end] == '\r' && (end == at_ || text_[end - 1] != '\n'))) {
      ++end;
    }
    const std::string raw = text_.substr(at_, end - at_);
    at_ = end;
    if (text_.compare(at_, 2, "\r\n") == 0) {
      at_ += 2;
    } else if (at_ < text_.size()) {
      at_ += 1;  // the comma or the CR
    }
    const std::string value = withoutTrailingSpaces(without(raw, "\r\n"));
    return ReferenceField{withoutLeading(value, " \t\n"), false};
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

void checkValue(const std::string& value, bool quoted, std::string_view which) {
  const std::string field(which);
  if (value.find('\0') != std::string::npos) invariantBroken("a value holds no NUL", field);
  if (value.find(kCtrlZ) != std::string::npos) invariantBroken("a value holds no Ctrl-Z", field);
  if (!value.empty() && (value[0] == ' ' || value[0] == '\t' || value[0] == '\n')) {
    invariantBroken("a value begins with no space, tab or LF", field);
  }
  if (quoted) return;
  if (!value.empty() && value.back() == ' ') {
    invariantBroken("an unquoted value ends in no space", field);
  }
  if (value.find_first_of("\r\n") != std::string::npos) {
    invariantBroken("an unquoted value holds no CR or LF", field);
  }
}

void checkAnyContent(std::string_view content) {
  const std::optional<ConfigurationFields> fields = readConfigurationFields(content);
  ReferenceReader reference(content);
  const std::optional<ReferenceField> printerType = reference.next();
  const std::optional<ReferenceField> companyName =
      printerType ? reference.next() : std::optional<ReferenceField>();
  if (fields.has_value() != companyName.has_value()) {
    invariantBroken("the file has two fields exactly when the field rules find two",
                    fields ? "the reader found two" : "the reader found fewer");
  }
  if (!fields) return;
  checkValue(fields->printerType, printerType->quoted, "printer type");
  checkValue(fields->companyName, companyName->quoted, "company name");
  require(fields->printerType == printerType->value,
          "the printer type is the first field by the field rules");
  require(fields->companyName == companyName->value,
          "the company name is the second field by the field rules");
}

// A name a line entry can give: any byte but CR and LF (both arrive as
// Enter) and Ctrl-Z (see above) is a key; a 0 starts an extended key whose scan code the next byte
// below 128 chooses, or, from a byte of 128 or more, stays alone, as a
// Backspace right after an extended key leaves it.
std::string nameFrom(ByteReader& in) {
  std::string name;
  while (!in.empty()) {
    const std::uint8_t code = in.take();
    if (code == '\r' || code == '\n' || code == kCtrlZ) continue;
    if (code != 0) {
      name.push_back(static_cast<char>(code));
      continue;
    }
    const std::uint8_t next = in.take();
    name += next < 128 ? extendedKey(kTerminfoKeys[next % std::size(kTerminfoKeys)].scanCode)
                       : KeyText(1, '\0');
  }
  return name;
}

// What the writer promises the company name reads back as.
std::string promisedReadBack(std::string_view typed) {
  const std::string name = without(typed, std::string_view("\0", 1));
  const bool holdsComma = name.find(',') != std::string::npos;
  const bool holdsQuote = name.find('"') != std::string::npos;
  if (!holdsComma || !holdsQuote) return withoutTrailingSpaces(withoutLeading(name, " \t"));
  const std::string afterSpaces = withoutLeading(name, " ");
  const std::size_t close = afterSpaces.find('"', 1);
  if (afterSpaces[0] == '"' && close != std::string::npos) {
    return withoutLeading(afterSpaces.substr(1, close - 1), " \t");
  }
  return withoutTrailingSpaces(withoutLeading(name.substr(0, name.find(',')), " \t"));
}

void checkWrittenName(ByteReader& in) {
  const std::string printerType = in.take() % 2 == 0 ? "EPSON" : "IBM";
  const std::string name = nameFrom(in);
  const std::string file = configurationFileText(printerType, name);
  const std::optional<ConfigurationFields> fields = readConfigurationFields(file);
  if (!fields) invariantBroken("a file the writer made has both fields", file);
  require(fields->printerType == printerType, "the printer type reads back as written");
  const std::string promised = promisedReadBack(name);
  if (fields->companyName != promised) {
    invariantBroken("the company name reads back as the writer promises",
                    "read \"" + fields->companyName + "\", promised \"" + promised + "\"");
  }
}

}  // namespace

void fuzzConfigReading(const std::uint8_t* data, std::size_t size) {
  checkAnyContent(std::string_view(reinterpret_cast<const char*>(data), size));
  ByteReader in(data, size);
  checkWrittenName(in);
}

}  // namespace korvelin::fuzz
