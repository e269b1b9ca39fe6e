# The layer check on two small trees written here: one that keeps to the
# layers of cmake/layers.cmake must pass and leave its stamp; one with
# includes against them must fail, name each such include with its file,
# line and the rule, leave no stamp, and name nothing that is allowed.
#
#   cmake -DKORVELIN_SOURCE_DIR=<checkout> -DWORK_DIR=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(check ${KORVELIN_SOURCE_DIR}/cmake/check_layers.cmake)
file(REMOVE_RECURSE ${WORK_DIR})

# Writes `text` (lines joined with \n) as <tree>/src/<path>.
function(write_file tree path)
  string(JOIN "\n" text ${ARGN})
  file(WRITE ${WORK_DIR}/${tree}/src/${path} "${text}\n")
endfunction()

# Runs the check on a tree; sets `result` and `output` in the caller.
function(run_check tree)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DKORVELIN_LAYER_ROOT=${WORK_DIR}/${tree}
            -DKORVELIN_LAYER_STAMP=${WORK_DIR}/${tree}.stamp -P ${check}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(result ${code} PARENT_SCOPE)
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

set(failures "")

# --- a tree that keeps to the layers ---------------------------------------
write_file(good util/text.h "#pragma once" "#include <string>" "#include \"util/other.h\"")
write_file(good record/appraisal.h "#include \"util/text.h\"" "#include \"record/table.h\"")
write_file(good console/console.cpp "#include \"record/appraisal.h\"" "#include \"util/text.h\"")
write_file(good editor/reflow.cpp "#include \"console/console.h\"" "#include \"record/appraisal.h\"")
write_file(good files/report.cpp "#include \"console/integer_text.h\"" "#include \"util/text.h\""
           "// #include \"session/summary.h\" is only a comment"
           "#include <session/not_ours.h>" "#include \"gtest/gtest.h\"")
write_file(good session/summary.cpp "#include \"editor/reflow.h\"" "#include \"files/report.h\""
           "#include \"console/console.h\"" "#include \"record/appraisal.h\"" "#include \"util/text.h\"")
write_file(good app/main.cpp "#include \"session/summary.h\"" "#include \"app/version.h\""
           "#include \"console/console.h\"")
write_file(good app/version.h.in "#define KORVELIN_VERSION \"@PROJECT_VERSION@\"")
run_check(good)
if(NOT result EQUAL 0)
  list(APPEND failures "the good tree was refused (${result})")
endif()
if(NOT EXISTS ${WORK_DIR}/good.stamp)
  list(APPEND failures "the good tree left no stamp")
endif()
set(good_output "${output}")

# --- a tree with includes against the layers --------------------------------
# Each file holds one include against the layers, some beside allowed ones;
# tools/ is no layer at all. `expected` is what the report must say.
write_file(bad console/stage.h "#pragma once" "#include \"console/key.h\""
           "#include \"session/summary.h\"")
write_file(bad record/appraisal.h "#include \"console/console.h\"")
write_file(bad files/report.cpp "#include \"util/text.h\"" "#include \"editor/reflow.h\"")
write_file(bad editor/reflow.cpp "#include \"files/report.h\"")
write_file(bad util/text.cpp "  #  include \"record/appraisal.h\"")
write_file(bad session/summary.cpp "#include \"files/report.h\"" "#include \"app/version.h\"")
write_file(bad tools/helper.cpp "#include \"util/text.h\"")
set(expected
  "src/console/stage.h:3: #include \"session/summary.h\": session/ is not below console/, which may include only console/, record/, util/ "
  "src/editor/reflow.cpp:1: #include \"files/report.h\": files/ is not below editor/, which may include only editor/, console/, record/, util/ "
  "src/files/report.cpp:2: #include \"editor/reflow.h\": editor/ is not below files/, which may include only files/, console/, record/, util/ "
  "src/record/appraisal.h:1: #include \"console/console.h\": console/ is not below record/, which may include only record/, util/ "
  "src/session/summary.cpp:2: #include \"app/version.h\": app/ is not below session/, which may include only session/, files/, editor/, console/, record/, util/ "
  "src/tools/helper.cpp: src/tools/ is not a layer"
  "src/util/text.cpp:1: #include \"record/appraisal.h\": record/ is not below util/, which may include only util/ "
  "7 include(s) against the layers")
file(TOUCH ${WORK_DIR}/bad.stamp)
run_check(bad)
if(result EQUAL 0)
  list(APPEND failures "the bad tree passed")
endif()
if(EXISTS ${WORK_DIR}/bad.stamp)
  list(APPEND failures "the bad tree kept its stamp")
endif()
foreach(fault IN LISTS expected)
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    list(APPEND failures "not named: ${fault}")
  endif()
endforeach()
foreach(allowed "console/key.h" "#include \"util/text.h\"" "session/summary.cpp:1")
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "an allowed include was named: ${allowed}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " report "${failures}")
  message(FATAL_ERROR "layer check test failed:\n  ${report}\n"
                      "good tree:\n${good_output}\nbad tree:\n${output}")
endif()
message(STATUS "layer check: the good tree passes, the bad tree's 7 faults are named")
