# The Debian package: `cpack -G DEB` in the build folder makes obscut_<version>_amd64.deb with
# the programs, the desktop entries and icons, the README and a manual page per command, made
# by help2man from the command's own --help and --version. Its dependencies are worked out
# from the shared libraries the programs link (dpkg-shlibdeps).
include(GNUInstallDirs)

set(obscut_commands obscut-batch obscut-segy obscut-survey obscut-synth)
if(OBSCUT_BUILD_DESKTOP)
  list(APPEND obscut_commands obscut obscut-section obscut-view)
endif()

# One line under each manual page's NAME.
set(obscut_summary_obscut "desktop program that cuts OBS recordings into SEG-Y shot gathers")
set(obscut_summary_obscut-batch "cut OBS recordings into SEG-Y shot gathers from the command line")
set(obscut_summary_obscut-segy "summarise SEG-Y files and rewrite native files as standard SEG-Y")
set(obscut_summary_obscut-survey "convert a whole OBS survey from a survey file, in parallel")
set(obscut_summary_obscut-synth "write a synthetic OBS survey to try the converter on")
set(obscut_summary_obscut-section "draw the record section of a SEG-Y file into a picture")
set(obscut_summary_obscut-view "look at SEG-Y record sections and pick arrivals")

find_program(OBSCUT_HELP2MAN help2man)
# Not for the sanitizer and fuzz builds, whose programs are not for a package and may report
# at exit what the system's libraries leave behind.
if(OBSCUT_HELP2MAN AND NOT OBSCUT_SANITIZE AND NOT OBSCUT_FUZZ)
  set(man_pages)
  foreach(command IN LISTS obscut_commands)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${command}.1)
    # The Qt programs answer --help without a screen on the offscreen platform.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${OBSCUT_HELP2MAN} --no-info
              --name=${obscut_summary_${command}} --output=${page} $<TARGET_FILE:${command}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${command}
      COMMENT "Manual page of ${command}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(obscut_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT OBSCUT_HELP2MAN)
  message(STATUS "help2man not found: no manual pages (Debian package help2man)")
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME obscut)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Cuts, for every shot of a ship's shot table, the window of an ocean-bottom\n"
    "seismometer's continuous recording that follows the shot and writes it as one\n"
    "trace into SEG-Y files, one per channel, with a processing log; converts whole\n"
    "surveys in parallel, draws record sections and picks arrivals.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "obscut developers <obscut@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # obscut_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
