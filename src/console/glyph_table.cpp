#include "console/glyph_table.h"

#include <cstdint>

#include "console/cp437.h"

namespace korvelin {

namespace {

// Look-alikes for codes 1-31, 127 and 128-255 where the terminal has no UTF-8.
constexpr std::string_view kAsciiLow = "oo*****#o#mfdd*><|!PS-|^v><L-^v";
constexpr char kAsciiHouse = '^';
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--%%!<>"   // 160
    "###|++++++|+++++"   // 176
    "++++-++++++++=++"   // 192
    "+++++++++++#####"   // 208
    "aBGpSsutFTOd8fen"   // 224
    "=+><()/~o..vn2# ";  // 240
static_assert(kAsciiLow.size() == 31 && kAsciiHigh.size() == 128);

// Box and block characters and the VT100 line-drawing character for each.
struct LineDrawing {
  std::uint8_t code;
  char vt100;
};
constexpr LineDrawing kLineDrawing[] = {
    {176, 'a'}, {177, 'a'}, {178, 'a'}, {219, '0'},  // shades
    {179, 'x'}, {186, 'x'}, {196, 'q'}, {205, 'q'},  // lines
    {218, 'l'}, {201, 'l'}, {213, 'l'}, {214, 'l'},  // top left
    {191, 'k'}, {187, 'k'}, {184, 'k'}, {183, 'k'},  // top right
    {192, 'm'}, {200, 'm'}, {212, 'm'}, {211, 'm'},  // bottom left
    {217, 'j'}, {188, 'j'}, {190, 'j'}, {189, 'j'},  // bottom right
    {195, 't'}, {204, 't'}, {198, 't'}, {199, 't'},  // tee right
    {180, 'u'}, {185, 'u'}, {181, 'u'}, {182, 'u'},  // tee left
    {193, 'v'}, {202, 'v'}, {207, 'v'}, {208, 'v'},  // tee up
    {194, 'w'}, {203, 'w'}, {209, 'w'}, {210, 'w'},  // tee down
    {197, 'n'}, {206, 'n'}, {215, 'n'}, {216, 'n'},  // crossings
};

bool printableAscii(char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

std::string encodeUtf8(char32_t codePoint) {
  std::string out;
  const auto cp = static_cast<std::uint32_t>(codePoint);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

GlyphTable utf8Glyphs() {
  GlyphTable table;
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code].bytes = encodeUtf8(kCp437ToUnicode[code]);
  }
  return table;
}

GlyphTable asciiGlyphs(std::string_view acsc) {
  GlyphTable table;
  table[0].bytes = std::string(1, ' ');
  for (std::size_t code = 1; code < 32; ++code) table[code].bytes = kAsciiLow[code - 1];
  for (std::size_t code = 32; code < 127; ++code) table[code].bytes = static_cast<char>(code);
  table[127].bytes = kAsciiHouse;
  for (std::size_t code = 128; code < 256; ++code) table[code].bytes = kAsciiHigh[code - 128];
  for (const LineDrawing& line : kLineDrawing) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
      // A terminal could map a line-drawing name to a control byte; such a
      // pair is not used, the look-alike stays.
      if (acsc[i] == line.vt100 && printableAscii(acsc[i + 1])) {
        table[line.code] = Glyph{std::string(1, acsc[i + 1]), true};
        break;
      }
    }
  }
  return table;
}

}  // namespace korvelin
