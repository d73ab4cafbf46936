# Refuses an include that runs back up the layers. The folders of src/ are layers, lowest
# first; a file may include headers of its own folder and of the folders before it, never of
# one after it. A layer may be a folder within a folder (segy/format below segy/output): an
# include belongs to the deepest listed folder its path starts with. Included from the top
# CMakeLists.txt it stops the configure step; run as
#   cmake -DOBSCUT_SOURCE_DIR=<source> -P cmake/LayerCheck.cmake
# (the CTest entry layer_check) it fails the test.
set(obscut_layers base cli platform geometry mseed recorder segy/format clock cut segy/output run
    section autopick survey batch segy_tool app view)

if(NOT OBSCUT_SOURCE_DIR)
  set(OBSCUT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
endif()

set(obscut_layer_faults "")
set(rank 0)
foreach(layer IN LISTS obscut_layers)
  file(GLOB_RECURSE layer_files ${OBSCUT_SOURCE_DIR}/src/${layer}/*.h
       ${OBSCUT_SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(file IN LISTS layer_files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+)/.*" "\\1" target "${line}")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]+\"([a-z_]+/[a-z_]+)/")
        list(FIND obscut_layers ${CMAKE_MATCH_1} nested_rank)
        if(nested_rank GREATER -1)
          set(target ${CMAKE_MATCH_1})
        endif()
      endif()
      list(FIND obscut_layers ${target} target_rank)
      if(target_rank GREATER rank)
        file(RELATIVE_PATH shown ${OBSCUT_SOURCE_DIR} ${file})
        string(APPEND obscut_layer_faults
               "  ${shown} (layer ${layer}) includes ${target}/, a higher layer\n")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(obscut_layer_faults)
  message(FATAL_ERROR "A lower layer includes a higher one:\n${obscut_layer_faults}"
                      "Layers, lowest first: ${obscut_layers}")
endif()
