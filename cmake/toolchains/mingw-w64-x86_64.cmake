# Windows programs (64-bit) from Debian's MinGW-w64 cross compiler, g++-mingw-w64-x86-64-posix:
# its POSIX thread model is the one that has std::thread and std::mutex.
#
#   cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DOBSCUT_BUILD_DESKTOP=OFF \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# scripts/windows-test.sh does this, runs the tests under Wine and converts the sample survey.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(obscut_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${obscut_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${obscut_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${obscut_mingw}-windres)

# Libraries and packages come from the cross compiler's own tree only, never from the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${obscut_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that run on their own: the C++ runtime and the thread library linked in, so that no
# MinGW DLL has to travel with them. CRT_glob.o: the program expands wildcards in its
# arguments (OBS*.*) itself, as Windows programs do, since Windows's shells leave them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static /usr/${obscut_mingw}/lib/CRT_glob.o")

# The build runs the test programs (to list their tests) and CTest runs them under Wine.
find_program(OBSCUT_WINE64 NAMES wine64 PATHS /usr/lib/wine DOC "Wine's 64-bit loader")
if(OBSCUT_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OBSCUT_WINE64})
endif()
