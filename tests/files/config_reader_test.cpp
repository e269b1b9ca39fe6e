/*
 * Tests readConfigurationFields, which takes the text of a configuration file and returns its
 * first two fields as the printer type and the company name, or no value when the text ends before
 * a second field begins. The first table fixes the field rules byte by byte. An unquoted field
 * ends at CR LF, a lone CR or a comma, while lone LFs and NULs are dropped and Ctrl-Z ends the
 * file. Leading spaces, tabs and LFs are trimmed, as are trailing spaces of unquoted fields. A
 * leading double quote opens a field that keeps commas and line ends up to its closing quote.
 */
#include "files/config_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

using namespace std::string_literals;

// One row of the first table: a label for traces, the whole file text, and the two expected
// fields.
struct ReadCase {
  const char* name;
  std::string content;
  std::string printerType;
  std::string companyName;
};

TEST(ConfigReader, TwoFieldsByTheFieldRules) {
  // Worked example for the "CR right behind a lone LF" row: in "EP\n\rSON\r\nAcme" the LF is
  // dropped and so is the CR after it, so "EP" and "SON" join, and the real CR LF ends the first
  // field.
  const ReadCase cases[] = {
      {"plain CR LF lines", "EPSON\r\nAcme Tools\r\n", "EPSON", "Acme Tools"},
      {"IBM", "IBM\r\nAcme\r\n", "IBM", "Acme"},
      {"no line end at the physical end", "EPSON\r\nAcme Tools", "EPSON", "Acme Tools"},
      {"hand-edited lower case is kept", "epson\r\nAcme\r\n", "epson", "Acme"},
      {"a comma ends an unquoted field", "EPSON\r\nBaker, Lane & Co.\r\n", "EPSON", "Baker"},
      {"a comma between the two fields", "EPSON,Acme\r\n", "EPSON", "Acme"},
      {"quoted field keeps its comma", "EPSON\r\n\"Baker, Lane & Co.\"\r\n", "EPSON",
       "Baker, Lane & Co."},
      {"quoted field runs over line ends", "\"EP\r\nSON\"\r\nAcme\r\n", "EP\r\nSON", "Acme"},
      {"quoted field keeps trailing spaces", "EPSON\r\n\"Acme  \"\r\n", "EPSON", "Acme  "},
      {"spaces after the closing quote are skipped", "\"EPSON\"   ,Acme", "EPSON", "Acme"},
      {"a character after the closing quote starts the next field", "\"EPSON\"x\r\nAcme", "EPSON",
       "x"},
      {"a quoted field that never closes runs to the end", "EPSON\r\n\"Acme\r\nmore", "EPSON",
       "Acme\r\nmore"},
      {"a lone LF is dropped and does not end the field", "EPSON\nAcme\r\nTools\r\n", "EPSONAcme",
       "Tools"},
      {"a CR right behind a lone LF is dropped too", "EP\n\rSON\r\nAcme\r\n", "EPSON", "Acme"},
      {"a lone CR ends the field", "EPSON\rAcme\r\n", "EPSON", "Acme"},
      {"a CR not followed by LF after a quote is left: an empty field", "\"EPSON\"\rAcme", "EPSON",
       ""},
      {"NUL is dropped everywhere", "EP\0SON\r\0\nAc\0me\r\n"s, "EPSON", "Acme"},
      {"Ctrl-Z ends the file inside a field", "EPSON\r\nAcme\x1aTools\r\n", "EPSON", "Acme"},
      {"leading spaces, tabs and LFs trimmed", "  EPSON\r\n \t\tAcme\r\n", "EPSON", "Acme"},
      {"leading LF inside quotes trimmed", "EPSON\r\n\"\n\t Acme\"", "EPSON", "Acme"},
      {"unquoted trailing spaces trimmed, tabs kept", "EPSON  \r\nAcme\t  \r\n", "EPSON", "Acme\t"},
      {"two leading spaces typed in the name are lost", "EPSON\r\n  Acme\r\n", "EPSON", "Acme"},
      {"an empty second line is an empty name", "EPSON\r\n\r\n", "EPSON", ""},
      {"a third line is ignored", "EPSON\r\nAcme\r\nThird line\r\n", "EPSON", "Acme"},
      {"a tab in front of a quote makes the field unquoted", "EPSON\r\n\t\"Acme\" Tools\r\n",
       "EPSON", "\"Acme\" Tools"},
      {"an empty first field before a comma", ",Acme", "", "Acme"},
  };
  for (const ReadCase& c : cases) {
    // Labels every failure with the row name, since one test runs all rows.
    SCOPED_TRACE(c.name);
    const std::optional<ConfigurationFields> fields = readConfigurationFields(c.content);
    // ASSERT_TRUE returns from the whole test, so a missing value in one row also skips the rows
    // after it. The dereferences below need a value.
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->printerType, c.printerType);
    EXPECT_EQ(fields->companyName, c.companyName);
  }
}

// Each input here runs out before a second field starts, so the reader must give no value rather
// than an empty name. Compare "EPSON\r\n\r\n", whose empty second line still yields an empty
// company name.
TEST(ConfigReader, FilesThatEndBeforeTheSecondField) {
  // The "lone LFs" row is an example: "EPSON\nAcme\n" loses both LFs and becomes the single field
  // "EPSONAcme", with nothing left for a second.
  const std::pair<const char*, std::string> cases[] = {
      {"empty file", ""},
      {"only spaces", "   "},
      {"one line", "EPSON\r\n"},
      {"one line without its end", "EPSON"},
      {"spaces after the first line", "EPSON\r\n   "},
      {"a comma and nothing after it", "EPSON,"},
      {"only NULs after the first line", "EPSON\r\n\0\0"s},
      {"Ctrl-Z before the second field",
       "EPSON\r\n\x1a"
       "Acme\r\n"},
      {"Ctrl-Z at the start",
       "\x1a"
       "EPSON\r\nAcme\r\n"},
      {"lone LFs make one field", "EPSON\nAcme\n"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(readConfigurationFields(content).has_value());
  }
}

}  // namespace
}  // namespace korvelin
