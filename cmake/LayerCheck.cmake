# Refuses an include that runs back up the layers. The folders of src/ are layers, lowest
# first; a file may include headers of its own folder and of the folders before it, never of
# one after it. A layer may be a folder within a folder (segy/format below segy/output): an
# include belongs to the deepest listed folder its path starts with. Below run/, nothing
# includes a recording format (src/recording/<format>/), and outside src/recording/raw nothing
# names the recorder's layout, channel count or file numbering (see the end). Included from
# the top CMakeLists.txt it stops the configure step; run as
#   cmake -DOBSCUT_SOURCE_DIR=<source> -P cmake/LayerCheck.cmake
# (the CTest entry layer_check) it fails the test.
set(obscut_layers base cli platform geometry picks shots time segy/format clock mseed recording cut
    segy/output run section autopick survey batch segy_tool app view)

if(NOT OBSCUT_SOURCE_DIR)
  set(OBSCUT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
endif()

list(FIND obscut_layers run run_rank)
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
      # The cutting and everything below the run work on any recording: only the run and the
      # layers above it choose a format.
      if(line MATCHES "\"recording/[a-z_]+/" AND rank LESS run_rank
         AND NOT file MATCHES "/src/recording/[a-z_]+/")
        file(RELATIVE_PATH shown ${OBSCUT_SOURCE_DIR} ${file})
        string(APPEND obscut_layer_faults
               "  ${shown} (layer ${layer}) includes a recording format; only run/ and above "
               "choose one\n")
      endif()
    endforeach()
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

if(obscut_layer_faults)
  message(FATAL_ERROR "A lower layer includes a higher one:\n${obscut_layer_faults}"
                      "Layers, lowest first: ${obscut_layers}")
endif()

# Only src/recording/raw knows the recorder's files: their byte layout (header fields, 8-byte
# frames of four channels), their channel count and how their names number them. Everything
# else asks a Recording or the raw recording's functions. These identifiers mean that
# knowledge; a file outside src/recording/raw that names one of them is refused.
set(obscut_recorder_knowledge
    "recorder_layout"           # the header's and the frames' byte layout
    "kFrameSize"                # bytes of a frame
    "kChannelCount"             # the recorder's four channels
    "SampleFrame"               # one frame's samples
    "FramePosition|FramesFrom"  # where frames lie in a file
    "(^|[^A-Za-z_])FileNumber[(]"  # the number a file's name gives it
)
list(JOIN obscut_recorder_knowledge "|" recorder_pattern)
set(obscut_recorder_faults "")
file(GLOB_RECURSE core_files ${OBSCUT_SOURCE_DIR}/src/*.h ${OBSCUT_SOURCE_DIR}/src/*.cpp)
foreach(file IN LISTS core_files)
  if(file MATCHES "/src/recording/raw/")
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "${recorder_pattern}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" found)
    file(RELATIVE_PATH shown ${OBSCUT_SOURCE_DIR} ${file})
    string(APPEND obscut_recorder_faults "  ${shown}: ${found}\n")
  endforeach()
endforeach()

if(obscut_recorder_faults)
  message(FATAL_ERROR "Outside src/recording/raw, files know the recorder's layout, channel "
                      "count or file naming:\n${obscut_recorder_faults}"
                      "Ask the Recording (src/recording/recording.h) or move the code into "
                      "src/recording/raw.")
endif()
