# One program made of every static library of the project, linked whole with link-time
# optimisation, so that GCC compares the classes that two libraries define under one name
# (-Wodr) and the link fails when they differ. A duplicate class links without a word in an
# ordinary build and then behaves as whichever definition the linker met first.
#
# scripts/odr-check.sh configures a build with OBSCUT_ODR_CHECK=ON and builds obscut_odr_link.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "OBSCUT_ODR_CHECK needs GCC, whose link-time optimiser checks the ODR")
endif()
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
add_link_options(-Wodr -Werror=odr)

# The static libraries defined in `dir` and the folders below it.
function(obscut_static_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    obscut_static_libraries(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once src/ and tools/ are added.
function(obscut_add_odr_link)
  obscut_static_libraries(${PROJECT_SOURCE_DIR}/src src_libraries)
  obscut_static_libraries(${PROJECT_SOURCE_DIR}/tools tool_libraries)
  set(libraries ${src_libraries} ${tool_libraries})
  list(REMOVE_DUPLICATES libraries)
  list(JOIN libraries ", " listed)
  message(STATUS "ODR check over: ${listed}")
  add_executable(obscut_odr_link ${PROJECT_SOURCE_DIR}/cmake/odr_link_main.cpp)
  # Every object of every library, used or not: a class defined only in an object that no
  # program needs is still a class two libraries may disagree on. The libraries follow as
  # usual for what they link themselves (Qt, libmseed).
  set(archives)
  foreach(library IN LISTS libraries)
    list(APPEND archives "$<TARGET_FILE:${library}>")
  endforeach()
  target_link_options(obscut_odr_link PRIVATE "LINKER:--whole-archive" ${archives}
                      "LINKER:--no-whole-archive")
  target_link_libraries(obscut_odr_link PRIVATE ${libraries})
  add_dependencies(obscut_odr_link ${libraries})
endfunction()
