#include "files/pdf_module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <array>
#include <optional>
#include <string>
#include <system_error>

#include "files/install_layout.h"

namespace korvelin {

namespace {

namespace fs = std::filesystem;

// Whether the program has a dynamic loader (an interpreter in its program
// headers); a statically linked one has none, and loading a module that
// brings its own C library into it would crash. The first object the loader
// reports is the program itself.
bool programLinkedDynamically() {
  bool dynamic = false;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        for (ElfW(Half) index = 0; index < info->dlpi_phnum; ++index) {
          if (info->dlpi_phdr[index].p_type == PT_INTERP) *static_cast<bool*>(found) = true;
        }
        return 1;
      },
      &dynamic);
  return dynamic;
}

std::string loaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "no reason given";
}

int appendTo(void* closure, const unsigned char* bytes, std::size_t size) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), size);
  return 0;
}

}  // namespace

std::variant<PdfModule, PdfFailure> PdfModule::load(const fs::path& file) {
  const std::string name = file.string();
  if (!programLinkedDynamically()) {
    return PdfFailure{"this program is linked statically and cannot load " + name};
  }
  // Bound at once, so a missing library shows here and not in the middle of
  // a page; kept for the life of the process (see the class comment).
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return PdfFailure{"cannot load " + name + ": " + loaderError()};
  auto version =
      reinterpret_cast<KorvelinPdfAbiVersion>(dlsym(handle, KORVELIN_PDF_ABI_VERSION_SYMBOL));
  auto render = reinterpret_cast<KorvelinPdfRender>(dlsym(handle, KORVELIN_PDF_RENDER_SYMBOL));
  std::optional<PdfFailure> failure;
  if (version == nullptr || render == nullptr) {
    failure = PdfFailure{name + " is not Korvelin's PDF module: " + loaderError()};
  } else if (version() != KORVELIN_PDF_ABI_VERSION) {
    failure = PdfFailure{name + " was built for another version of the program (interface " +
                         std::to_string(version()) + ", not " +
                         std::to_string(KORVELIN_PDF_ABI_VERSION) + ")"};
  }
  if (failure) {
    dlclose(handle);
    return *failure;
  }
  // The handle is not closed: with RTLD_NODELETE closing would not unload
  // the module anyway, and nothing else is done with it.
  return PdfModule(render);
}

std::variant<std::string, PdfFailure> PdfModule::render(const KorvelinPdfDocument& document) const {
  std::string pdf;
  std::array<char, 512> error{};
  if (render_(&document, appendTo, &pdf, error.data(), error.size()) != 0) {
    return PdfFailure{error.data()};
  }
  return pdf;
}

std::vector<fs::path> pdfModulePlaces(const fs::path& executable) {
  const fs::path directory = executable.parent_path();
  return {(directory / kPdfModuleFromProgram / kPdfModuleFileName).lexically_normal(),
          (directory / kPdfModuleFileName).lexically_normal()};
}

std::variant<fs::path, PdfFailure> findProgramPdfModule() {
  std::error_code error;
  // A program replaced while it runs reads as "<path> (deleted)"; only its
  // directory is used, and that stays right.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute()) {
    return PdfFailure{"cannot find the PDF module: the program's own path is unknown (" +
                      error.message() + ")"};
  }
  std::string tried;
  for (const fs::path& place : pdfModulePlaces(executable)) {
    if (fs::exists(place, error)) return place;
    tried += (tried.empty() ? "" : " or ") + place.string();
  }
  return PdfFailure{"the PDF module is not installed: no " + tried};
}

std::variant<PdfModule, PdfFailure> loadProgramPdfModule() {
  std::variant<fs::path, PdfFailure> file = findProgramPdfModule();
  if (auto* failure = std::get_if<PdfFailure>(&file)) return std::move(*failure);
  return PdfModule::load(std::get<fs::path>(file));
}

}  // namespace korvelin
