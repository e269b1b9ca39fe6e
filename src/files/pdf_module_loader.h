#pragma once
// Loading the PDF module (korvelin-pdf.so) when a PDF is made, and only
// then: cairo, fontconfig and FreeType would otherwise cost every start of
// the program and every page of memory while an appraisal is typed.

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "files/pdf_module/pdf_module_abi.h"

namespace korvelin {

// Why a PDF could not be made, in one line for the user.
struct PdfFailure {
  std::string reason;
};

// The loaded module. It is never unloaded from the process (fontconfig and
// cairo keep caches that outlive a call), so a second PDF costs no second
// load; the object only holds the entry point.
class PdfModule {
 public:
  // Loads the module file `file`. Fails with a reason naming the file and
  // the loader's own words (dlerror) when it cannot be loaded, lacks the
  // entry points or was built for another version of the boundary, and
  // when this program is linked statically, as such a program cannot take
  // in a module that needs the shared C library.
  static std::variant<PdfModule, PdfFailure> load(const std::filesystem::path& file);

  // The PDF of `document`, or the module's reason for failing.
  std::variant<std::string, PdfFailure> render(const KorvelinPdfDocument& document) const;

 private:
  explicit PdfModule(KorvelinPdfRender entry) : render_(entry) {}
  KorvelinPdfRender render_;
};

// Where the module of a program installed as `executable` is looked for:
// the program's own directory in the library directory (as installed,
// ../lib/<triplet>/korvelin/korvelin-pdf.so from bin), then beside the
// program (as built, in the build directory). No "." or ".." in them.
std::vector<std::filesystem::path> pdfModulePlaces(const std::filesystem::path& executable);

// The module file of this running program (found from /proc/self/exe): the
// first of its places that holds a file. Fails naming the places when none
// does.
std::variant<std::filesystem::path, PdfFailure> findProgramPdfModule();

// Loads the module findProgramPdfModule finds.
std::variant<PdfModule, PdfFailure> loadProgramPdfModule();

}  // namespace korvelin
