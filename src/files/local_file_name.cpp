#include "files/local_file_name.h"

namespace korvelin {

std::string localFileName(std::string_view text, const LocaleCodec& codec) {
  // No line-drawing set on disk: box characters take their plain look-alikes.
  const GlyphTable glyphs = codec.glyphs("");
  std::string name;
  for (const char c : text) name += glyphs[static_cast<unsigned char>(c)].bytes;
  return name;
}

}  // namespace korvelin
