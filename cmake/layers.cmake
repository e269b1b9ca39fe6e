# The folders of src/ are layers, and this is the one place that says how
# they may use each other:
#
#   util → record → console → {editor, files} → session → app
#
# Each folder names the folders right below it. A folder may use those and,
# through them, everything further down; never a folder above it, and never
# one beside it (editor/ and files/ know nothing of each other). The build
# holds it twice: each folder is a library linked only to the ones below it
# (CMakeLists.txt), and cmake/check_layers.cmake fails the build on an
# #include that points the wrong way, which include paths alone cannot do
# since every include is written "folder/file.h" from src/.
set(KORVELIN_LAYERS util record console editor files session app)
set(KORVELIN_LAYER_BELOW_util "")
set(KORVELIN_LAYER_BELOW_record util)
set(KORVELIN_LAYER_BELOW_console record)
set(KORVELIN_LAYER_BELOW_editor console)
set(KORVELIN_LAYER_BELOW_files console)
set(KORVELIN_LAYER_BELOW_session editor files)
set(KORVELIN_LAYER_BELOW_app session)

# Sets KORVELIN_LAYER_USES_<folder> for every layer: the folders it may
# include, itself and everything below it, from the top down.
function(korvelin_layer_closure)
  foreach(folder IN LISTS KORVELIN_LAYERS)
    set(uses ${folder})
    foreach(below IN LISTS KORVELIN_LAYER_BELOW_${folder})
      if(NOT DEFINED KORVELIN_LAYER_USES_${below})
        message(FATAL_ERROR "layers.cmake: ${folder}/ stands on ${below}/, which must come "
                            "before it in KORVELIN_LAYERS")
      endif()
      list(APPEND uses ${KORVELIN_LAYER_USES_${below}})
    endforeach()
    # Listed from the top down, as the picture above reads backwards.
    set(ordered "")
    foreach(layer IN LISTS KORVELIN_LAYERS)
      if(layer IN_LIST uses)
        list(PREPEND ordered ${layer})
      endif()
    endforeach()
    set(uses ${ordered})
    set(KORVELIN_LAYER_USES_${folder} ${uses})
    set(KORVELIN_LAYER_USES_${folder} ${uses} PARENT_SCOPE)
  endforeach()
endfunction()
korvelin_layer_closure()
