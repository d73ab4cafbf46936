# The warnings every target of the project is built with. They are errors only with
# OBSCUT_WERROR (on in scripts/test.sh and so in CI): a user or packager building with another
# compiler release, which brings warnings of its own, still gets a build.
option(OBSCUT_WERROR "Treat compiler warnings as errors" OFF)

if(MSVC)
  add_compile_options(/W4 /permissive-)
  if(OBSCUT_WERROR)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(OBSCUT_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
