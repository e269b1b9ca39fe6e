// The PDF module: draws the printed pages of a report with cairo's PDF
// surface, in DejaVu Sans Mono found through fontconfig. cairo embeds each
// face as a subset with its Unicode map, so the text copies and searches.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/pdf_module/pdf_module_abi.h"

namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";
constexpr const char* kCreator = "Korvelin";

// A failure with its reason for the program.
struct RenderFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontFaceDeleter {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// One face of the family as fontconfig has it installed.
struct Face {
  FontFace cairoFace;
  Pattern match;  // keeps the character set below alive
  FcCharSet* characters = nullptr;
  std::string file;
};

bool hasFamily(FcPattern* match, const char* family) {
  FcChar8* name = nullptr;
  for (int index = 0; FcPatternGetString(match, FC_FAMILY, index, &name) == FcResultMatch;
       ++index) {
    if (std::strcmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  }
  return false;
}

// The regular or bold face of the family. fontconfig answers every request
// with some font, so the answer is checked: another family may lack glyphs
// of code page 437, and a regular face it would thicken on the fly is no
// bold face of its own in the PDF.
Face findFace(bool bold) {
  const std::string wanted = std::string(kFamily) + (bold ? " Bold" : "");
  Pattern request(FcPatternCreate());
  if (!request) throw RenderFailure("out of memory asking fontconfig for " + wanted);
  FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(request.get(), FC_SLANT, FC_SLANT_ROMAN);
  if (!FcConfigSubstitute(nullptr, request.get(), FcMatchPattern)) {
    throw RenderFailure("fontconfig could not be set up");
  }
  FcDefaultSubstitute(request.get());
  FcResult result = FcResultNoMatch;
  Face face;
  face.match.reset(FcFontMatch(nullptr, request.get(), &result));
  if (!face.match) throw RenderFailure("fontconfig knows no font for " + wanted);
  FcChar8* file = nullptr;
  if (FcPatternGetString(face.match.get(), FC_FILE, 0, &file) == FcResultMatch) {
    face.file = reinterpret_cast<const char*>(file);
  }
  int weight = 0;
  FcPatternGetInteger(face.match.get(), FC_WEIGHT, 0, &weight);
  if (!hasFamily(face.match.get(), kFamily) || (bold && weight < FC_WEIGHT_BOLD)) {
    throw RenderFailure("the font " + wanted + " is not installed (fontconfig offers " +
                        (face.file.empty() ? std::string("no file") : face.file) +
                        "); it comes with the package fonts-dejavu-core");
  }
  if (FcPatternGetCharSet(face.match.get(), FC_CHARSET, 0, &face.characters) != FcResultMatch) {
    throw RenderFailure("fontconfig does not say which characters " + face.file + " has");
  }
  face.cairoFace.reset(cairo_ft_font_face_create_for_pattern(face.match.get()));
  if (cairo_font_face_status(face.cairoFace.get()) != CAIRO_STATUS_SUCCESS) {
    throw RenderFailure("cairo cannot use " + face.file + ": " +
                        cairo_status_to_string(cairo_font_face_status(face.cairoFace.get())));
  }
  return face;
}

// The next code point of well-formed UTF-8 at `text`, and its length; a
// malformed byte reads as itself.
char32_t nextCodePoint(std::string_view text, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (length > text.size()) length = 1;
  if (length == 1) return lead;
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return codePoint;
}

// Every character of the run must have a glyph in its face; cairo would
// otherwise print an empty box without a word.
void checkGlyphs(std::string_view text, const Face& face) {
  for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
    const char32_t codePoint = nextCodePoint(text.substr(at), length);
    if (!FcCharSetHasChar(face.characters, codePoint)) {
      char reason[160];
      std::snprintf(reason, sizeof reason, "the font %s has no glyph for U+%04X", face.file.c_str(),
                    static_cast<unsigned>(codePoint));
      throw RenderFailure(reason);
    }
  }
}

struct Output {
  KorvelinPdfWrite write;
  void* closure;
};

cairo_status_t writeOut(void* closure, const unsigned char* bytes, unsigned int size) {
  const auto* output = static_cast<const Output*>(closure);
  return output->write(output->closure, bytes, size) == 0 ? CAIRO_STATUS_SUCCESS
                                                          : CAIRO_STATUS_WRITE_ERROR;
}

void checkStatus(cairo_status_t status, const char* doing) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw RenderFailure(std::string("cairo failed ") + doing + ": " +
                        cairo_status_to_string(status));
  }
}

void drawPage(cairo_t* context, const KorvelinPdfPage& page, const KorvelinPdfGeometry& geometry,
              double advance, const Face& regular, const Face& bold) {
  for (std::size_t row = 0; row < page.lineCount; ++row) {
    const KorvelinPdfLine& line = page.lines[row];
    const double baseline = geometry.firstBaseline + static_cast<double>(row) * geometry.linePitch;
    // The blanks at the end of a line print nothing and are left out. Those
    // between words are drawn: a reader copying the text gets them, and
    // pdftotext keeps the report's columns.
    std::size_t runs = line.runCount;
    while (runs > 0 && std::string_view(line.runs[runs - 1].text, line.runs[runs - 1].size)
                               .find_first_not_of(' ') == std::string_view::npos) {
      --runs;
    }
    for (std::size_t index = 0; index < runs; ++index) {
      const KorvelinPdfRun& run = line.runs[index];
      std::string text(run.text, run.size);
      if (index + 1 == runs) text.erase(text.find_last_not_of(' ') + 1);
      const Face& face = run.bold ? bold : regular;
      checkGlyphs(text, face);
      cairo_set_font_face(context, face.cairoFace.get());
      cairo_set_font_size(context, geometry.fontSize);
      cairo_move_to(context, geometry.left + run.column * advance, baseline);
      cairo_show_text(context, text.c_str());
    }
  }
  cairo_show_page(context);
}

void render(const KorvelinPdfDocument& document, Output output) {
  const Face regular = findFace(false);
  const Face bold = findFace(true);
  const KorvelinPdfGeometry& geometry = document.geometry;
  Surface surface(cairo_pdf_surface_create_for_stream(writeOut, &output, geometry.pageWidth,
                                                      geometry.pageHeight));
  checkStatus(cairo_surface_status(surface.get()), "to start the PDF");
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, document.title);
  if (document.author[0] != '\0') {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, document.author);
  }
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, kCreator);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                 document.createDate);
  Context context(cairo_create(surface.get()));
  cairo_set_source_rgb(context.get(), 0, 0, 0);
  // Every glyph of the family has the same advance; a column is one of them.
  cairo_set_font_face(context.get(), regular.cairoFace.get());
  cairo_set_font_size(context.get(), geometry.fontSize);
  cairo_text_extents_t space;
  cairo_text_extents(context.get(), " ", &space);
  for (std::size_t index = 0; index < document.pageCount; ++index) {
    drawPage(context.get(), document.pages[index], geometry, space.x_advance, regular, bold);
    checkStatus(cairo_status(context.get()), "drawing a page");
  }
  context.reset();
  cairo_surface_finish(surface.get());
  checkStatus(cairo_surface_status(surface.get()), "writing the PDF");
}

void copyReason(const char* reason, char* error, std::size_t errorSize) {
  if (error == nullptr || errorSize == 0) return;
  std::snprintf(error, errorSize, "%s", reason);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int korvelin_pdf_abi_version(void) {
  return KORVELIN_PDF_ABI_VERSION;
}

extern "C" __attribute__((visibility("default"))) int korvelin_pdf_render(
    const KorvelinPdfDocument* document, KorvelinPdfWrite write, void* closure, char* error,
    size_t errorSize) {
  // No exception may cross into the program.
  try {
    if (document == nullptr || write == nullptr || document->title == nullptr ||
        document->author == nullptr || document->createDate == nullptr) {
      throw RenderFailure("the program called the PDF module without a document");
    }
    if (document->pageCount == 0) throw RenderFailure("a PDF needs a page");
    render(*document, Output{write, closure});
    return 0;
  } catch (const std::exception& failure) {
    copyReason(failure.what(), error, errorSize);
  } catch (...) {
    copyReason("the PDF module failed", error, errorSize);
  }
  return 1;
}

namespace {
// The entry points have exactly the types the program looks them up as.
[[maybe_unused]] constexpr KorvelinPdfRender kRenderAsLookedUp = &korvelin_pdf_render;
[[maybe_unused]] constexpr KorvelinPdfAbiVersion kVersionAsLookedUp = &korvelin_pdf_abi_version;
}  // namespace
