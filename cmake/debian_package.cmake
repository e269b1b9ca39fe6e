# The Debian package (cpack -G DEB in the build directory): the install
# layout of the top-level CMakeLists.txt under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvelin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The project has no mail address yet: ".invalid" is the top-level domain
# reserved for names that can never be reached, so no stranger's domain is
# named. Also the name on the changelog's entries (packaging/changelog).
set(CPACK_PACKAGE_CONTACT "The Korvelin developers <korvelin@korvelin.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The lines below the summary line (cpack indents them).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Korvelin walks a manager through the performance appraisal of one employee
at a time, full screen and from the keyboard, on an 80 x 25 terminal: vital
statistics, a rating for each of sixteen performance areas, a summary, two
comment sections, and a report written to a text file and, if wanted,
printed through lp.")
# Depends comes from the libraries the program and every other ELF file of
# the package really load (dpkg-shlibdeps adds them to the list below): the
# C, C++ and terminfo libraries, and the PDF module's cairo and fontconfig. The terminal descriptions come from
# ncurses-base, which every Debian system has. The PDF copy of the report is
# set in a DejaVu font found through fontconfig at run time, which
# dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printing goes through lp; without it the report is still written to a file.
# ipptool tells a queue with a driver, which gets the report as a PDF, from
# one that passes bytes through; without it every queue is sent raw bytes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client, cups-ipp-utils")
include(CPack)
