#pragma once
/* The boundary between the program and its PDF module, korvelin-pdf.so.
 * The module holds everything that needs cairo, fontconfig and FreeType, and
 * the program loads it only when a PDF is made, so that the libraries cost
 * nothing while an appraisal is typed. The boundary is plain C: structures
 * of numbers and byte strings in, the PDF's bytes or an error text out, so
 * that no C++ type or allocator has to match on both sides. The program
 * checks korvelin_pdf_abi_version before anything else; change the version
 * with any change to what is below. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KORVELIN_PDF_ABI_VERSION 1

/* Characters printed side by side in one face: `size` bytes of UTF-8 at
 * `text` (not terminated), the first of them in column `column` (from 0). */
struct KorvelinPdfRun {
  const char* text;
  size_t size;
  int column;
  int bold; /* 0: regular, else bold */
};

struct KorvelinPdfLine {
  const struct KorvelinPdfRun* runs;
  size_t runCount;
};

struct KorvelinPdfPage {
  const struct KorvelinPdfLine* lines; /* from the top; line n sits n pitches lower */
  size_t lineCount;
};

/* Every length in PostScript points; y is measured down from the top. */
struct KorvelinPdfGeometry {
  double pageWidth;
  double pageHeight;
  double fontSize;
  double linePitch;
  double left;          /* where column 0 begins */
  double firstBaseline; /* the baseline of line 0 */
};

struct KorvelinPdfDocument {
  const struct KorvelinPdfPage* pages;
  size_t pageCount;
  struct KorvelinPdfGeometry geometry;
  const char* title;      /* UTF-8, terminated */
  const char* author;     /* UTF-8, terminated; "" for none */
  const char* createDate; /* ISO 8601, "2026-12-13T10:15:00+01:00" */
};

/* Takes the next `size` bytes of the PDF; returns 0 when they were kept. */
typedef int (*KorvelinPdfWrite)(void* closure, const unsigned char* bytes, size_t size);

/* The version of this boundary the module was built with. */
typedef int (*KorvelinPdfAbiVersion)(void);
#define KORVELIN_PDF_ABI_VERSION_SYMBOL "korvelin_pdf_abi_version"

/* Draws the document with DejaVu Sans Mono (regular and bold, found through
 * fontconfig, embedded as subsets with their Unicode maps) and hands the
 * PDF's bytes to `write` in order. Returns 0 on success. Otherwise returns
 * non-zero and leaves a one-line reason, terminated and cut to fit, in
 * `error` (of `errorSize` bytes); the bytes written so far are no PDF. */
typedef int (*KorvelinPdfRender)(const struct KorvelinPdfDocument* document, KorvelinPdfWrite write,
                                 void* closure, char* error, size_t errorSize);
#define KORVELIN_PDF_RENDER_SYMBOL "korvelin_pdf_render"

#ifdef __cplusplus
}
#endif
