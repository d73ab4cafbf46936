# What a cross build (cmake/toolchains/) takes from the build machine's Debian packages without
# reading the build machine's own headers or libraries: copies of the header-only libraries'
# headers (toml++, nlohmann-json, CLI11), and GoogleTest built from its sources.
set(OBSCUT_HOST_INCLUDE_DIR /usr/include CACHE PATH
    "Where the build machine's toml++, nlohmann-json and CLI11 headers are (Debian's packages)")
set(OBSCUT_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest package)")

# Only these two folders, copied beside the build: the rest of the host's include folder (its
# C library above all) must stay out of the cross build.
set(obscut_cross_include ${CMAKE_BINARY_DIR}/cross-include)
foreach(folder toml++ nlohmann CLI)
  if(NOT EXISTS ${OBSCUT_HOST_INCLUDE_DIR}/${folder})
    message(FATAL_ERROR "${OBSCUT_HOST_INCLUDE_DIR}/${folder} is missing: install "
                        "libtomlplusplus-dev, nlohmann-json3-dev and libcli11-dev")
  endif()
  file(COPY ${OBSCUT_HOST_INCLUDE_DIR}/${folder} DESTINATION ${obscut_cross_include})
endforeach()

# toml++ as a header-only library: Debian's compiled library is for the build machine.
add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${obscut_cross_include}
  INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${obscut_cross_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${obscut_cross_include})

if(OBSCUT_BUILD_TESTS)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${OBSCUT_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
