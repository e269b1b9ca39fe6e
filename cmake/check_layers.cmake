# Fails when a file under src/ includes a header of a folder it may not use
# (see cmake/layers.cmake), naming the file, the include and the rule; every
# such include is listed, not only the first. Run as a script:
#
#   cmake -DKORVELIN_LAYER_ROOT=<a folder holding src/> [-DKORVELIN_LAYER_STAMP=<file>]
#         -P cmake/check_layers.cmake
#
# The stamp file is written only when the tree holds to the layers; the
# build's libraries wait for it, so a wrong include stops the build.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

if(NOT KORVELIN_LAYER_ROOT)
  message(FATAL_ERROR "check_layers.cmake: set KORVELIN_LAYER_ROOT to the folder holding src/")
endif()

file(GLOB_RECURSE files RELATIVE ${KORVELIN_LAYER_ROOT}
  ${KORVELIN_LAYER_ROOT}/src/*.h ${KORVELIN_LAYER_ROOT}/src/*.cpp ${KORVELIN_LAYER_ROOT}/src/*.in)
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^src/([^/]+)/" ignored "${file}")
  set(folder "${CMAKE_MATCH_1}")
  if(NOT folder IN_LIST KORVELIN_LAYERS)
    list(APPEND faults "${file}: src/${folder}/ is not a layer (add it to cmake/layers.cmake)")
    continue()
  endif()
  file(READ ${KORVELIN_LAYER_ROOT}/${file} content)
  # One list element per line: the characters that mean something to a
  # CMake list go first.
  string(REGEX REPLACE "[];[\\\\]" "_" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(([^\"/]+)/[^\"]*)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(used "${CMAKE_MATCH_2}")
    if(NOT used IN_LIST KORVELIN_LAYERS OR used IN_LIST KORVELIN_LAYER_USES_${folder})
      continue()
    endif()
    string(REPLACE ";" "/, " allowed "${KORVELIN_LAYER_USES_${folder}}")
    string(CONCAT fault "${file}:${number}: #include \"${header}\": ${used}/ is not below "
                        "${folder}/, which may include only ${allowed}/ (cmake/layers.cmake)")
    list(APPEND faults "${fault}")
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  # Indented lines are printed as they are, not wrapped.
  list(TRANSFORM faults PREPEND "  ")
  string(REPLACE ";" "\n" report "${faults}")
  # The stamp goes, so that the next build checks again.
  if(KORVELIN_LAYER_STAMP)
    file(REMOVE ${KORVELIN_LAYER_STAMP})
  endif()
  message(FATAL_ERROR "${count} include(s) against the layers:\n${report}")
endif()
if(KORVELIN_LAYER_STAMP)
  file(TOUCH ${KORVELIN_LAYER_STAMP})
endif()
