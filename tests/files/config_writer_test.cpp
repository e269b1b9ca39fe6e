#include "files/config_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "files/config_reader.h"

namespace korvelin {
namespace {

struct WriteCase {
  const char* name;
  std::string typed;
  std::string written;   // the bytes of line 2 without its CR LF
  std::string readBack;  // what the next start reads from the file
};

// Every name must come back as typed, less the leading spaces and tabs and
// the trailing spaces that the reader always drops; where no field can
// carry a name whole, the table says what comes back instead.
TEST(ConfigWriter, CompanyNamesReadBackAsTyped) {
  using namespace std::string_literals;
  const WriteCase cases[] = {
      {"plain name, written as typed", "Acme Tools", "Acme Tools", "Acme Tools"},
      {"empty name", "", "", ""},
      {"leading spaces kept in the file, lost on reading", "  Acme", "  Acme", "Acme"},
      {"trailing spaces kept in the file, lost on reading", "Acme  ", "Acme  ", "Acme"},
      {"a comma: quoted so it reads whole", "Baker, Lane & Co.", "\"Baker, Lane & Co.\"",
       "Baker, Lane & Co."},
      {"a comma and trailing spaces: spaces outside the quotes", "Baker, Lane  ",
       "\"Baker, Lane\"  ", "Baker, Lane"},
      {"a comma and leading spaces", "  Baker, Lane", "\"  Baker, Lane\"", "Baker, Lane"},
      {"only a comma", ",", "\",\"", ","},
      {"a double quote inside, no comma: as typed", "The \"Best\" Shop", "The \"Best\" Shop",
       "The \"Best\" Shop"},
      {"a leading double quote: a tab keeps it from opening a quoted field", "\"Best\" Tools",
       "\t\"Best\" Tools", "\"Best\" Tools"},
      {"a name in double quotes keeps them", "\"Acme\"", "\t\"Acme\"", "\"Acme\""},
      {"a leading double quote that never closes", "\"Acme", "\t\"Acme", "\"Acme"},
      {"spaces then a double quote", "  \"Acme\"", "\t  \"Acme\"", "\"Acme\""},
      // No field can hold both a comma and a double quote; as typed, a name the
      // user quoted himself keeps its comma and loses the quotes.
      {"quoted by the user, with a comma", "\"Baker, Lane\"", "\"Baker, Lane\"", "Baker, Lane"},
      {"a comma and a double quote inside: cut at the comma", "Baker \"B\", Lane",
       "Baker \"B\", Lane", "Baker \"B\""},
      // As a quoted field it would take the rest of the file, CR LF included.
      {"a leading double quote that never closes, and a comma: cut at the comma", "\"Baker, Lane",
       "\t\"Baker, Lane", "\"Baker"},
      {"spaces, a lone double quote and a comma", " \",", "\t \",", "\""},
      // The reader drops NULs first (a Backspace after an extended key leaves
      // one), so they must not hide what the reader will see.
      {"a NUL before a leading double quote", "\0\"Acme\""s, "\t\0\"Acme\""s, "\"Acme\""},
      {"a NUL before a double quote that never closes", " \0\"Acme"s, "\t \0\"Acme"s, "\"Acme"},
      {"a comma and a NUL after the trailing spaces", "Baker, Lane \0"s, "\"Baker, Lane\" \0"s,
       "Baker, Lane"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = configurationFileText("EPSON", c.typed);
    EXPECT_EQ(file, std::string("EPSON\r\n") + c.written + "\r\n");
    const std::optional<ConfigurationFields> fields = readConfigurationFields(file);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->printerType, "EPSON");
    EXPECT_EQ(fields->companyName, c.readBack);
  }
}

TEST(ConfigWriter, PrinterTypesByteForByte) {
  EXPECT_EQ(configurationFileText("EPSON", "Acme Tools"), "EPSON\r\nAcme Tools\r\n");
  EXPECT_EQ(configurationFileText("IBM", "Acme Tools"), "IBM\r\nAcme Tools\r\n");
}

}  // namespace
}  // namespace korvelin
