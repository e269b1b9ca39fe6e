# The PDF module, korvelin-pdf.so: everything that needs cairo, fontconfig
# and FreeType, loaded by the program only when it makes a PDF (see
# src/files/pdf_module_loader.h), so that the libraries add nothing to its
# start or its memory while an appraisal is typed. Its sources are the
# folder src/files/pdf_module/, which the program's own library leaves out.
#
# As built it stands beside the program in the build directory; installed,
# in ${KORVELIN_PDF_MODULE_DIR} (see CMakeLists.txt), found relative to the
# program.

find_package(PkgConfig REQUIRED)
pkg_check_modules(KORVELIN_PDF_LIBRARIES REQUIRED IMPORTED_TARGET
  cairo cairo-pdf cairo-ft fontconfig freetype2)

add_library(korvelin_pdf MODULE ${PROJECT_SOURCE_DIR}/src/files/pdf_module/render_pdf.cpp)
set_target_properties(korvelin_pdf PROPERTIES
  PREFIX ""
  OUTPUT_NAME ${KORVELIN_PDF_MODULE_NAME}
  SUFFIX ".so"
  LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  # Only the two entry points are seen from outside.
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(korvelin_pdf PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(korvelin_pdf PRIVATE PkgConfig::KORVELIN_PDF_LIBRARIES)
# Every symbol the module needs must be there when it is loaded.
target_link_options(korvelin_pdf PRIVATE -Wl,--no-undefined -Wl,--gc-sections)

# Built with the program, so that the program as built can make PDFs.
add_dependencies(korvelin korvelin_pdf)
# A shared library is not run: read-only, as Debian installs libraries.
install(TARGETS korvelin_pdf
  LIBRARY DESTINATION ${KORVELIN_PDF_MODULE_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
