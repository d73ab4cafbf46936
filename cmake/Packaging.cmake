# The Debian package: `cpack -G DEB` in the build folder makes obscut_<version>_amd64.deb with
# the programs, the desktop entries and icons, the user guide (README.md and docs/), the
# copyright file and the changelog in /usr/share/doc/obscut, and a manual page per command,
# made by help2man from the command's own --help and --version and ending with a SEE ALSO that
# names the command's page of the guide. Its dependencies are worked out from the shared
# libraries the programs link (dpkg-shlibdeps). scripts/package-test.sh checks it with lintian.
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

# The page of the user guide each manual page sends its reader to.
set(obscut_guide_obscut desktop.md)
set(obscut_guide_obscut-batch converting-a-station.md)
set(obscut_guide_obscut-segy output-files.md)
set(obscut_guide_obscut-survey surveys.md)
set(obscut_guide_obscut-synth synthetic-surveys.md)
set(obscut_guide_obscut-section looking-and-picking.md)
set(obscut_guide_obscut-view looking-and-picking.md)
# The pages are installed by the package, whose prefix is /usr.
set(obscut_guide_folder /usr/${CMAKE_INSTALL_DOCDIR})

find_program(OBSCUT_HELP2MAN help2man)
# Not for the sanitizer and fuzz builds, whose programs are not for a package and may report
# at exit what the system's libraries leave behind.
if(OBSCUT_HELP2MAN AND NOT OBSCUT_SANITIZE AND NOT OBSCUT_FUZZ)
  set(man_pages)
  foreach(command IN LISTS obscut_commands)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${command}.1)
    # help2man appends this section to the page made from --help.
    set(see_also ${CMAKE_CURRENT_BINARY_DIR}/man/${command}.h2m)
    set(others ${obscut_commands})
    list(REMOVE_ITEM others ${command})
    list(TRANSFORM others APPEND "(1)")
    list(JOIN others ", " others)
    file(WRITE ${see_also}
         "[SEE ALSO]\n"
         "The user guide, installed with the package in ${obscut_guide_folder}/: "
         "${obscut_guide_folder}/docs/${obscut_guide_${command}} for this command, "
         "${obscut_guide_folder}/docs/README.md for its table of contents, "
         "${obscut_guide_folder}/docs/troubleshooting.md for messages and their fixes.\n"
         ".PP\n${others}\n")
    # The Qt programs answer --help without a screen on the offscreen platform.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${OBSCUT_HELP2MAN} --no-info --include=${see_also}
              --name=${obscut_summary_${command}} --output=${page} $<TARGET_FILE:${command}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${command} ${see_also}
      COMMENT "Manual page of ${command}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(obscut_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT OBSCUT_HELP2MAN)
  message(STATUS "help2man not found: no manual pages (Debian package help2man)")
endif()

# The guide: the README and docs/ beside it, so that its relative links hold once installed.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md"
                                                                             PATTERN "*.png")
# Debian's place for the licences (obscut's own and those of what it links or carries) and for
# the changelog, compressed as Debian's tools compress it.
install(FILES packaging/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(obscut_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${obscut_changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${obscut_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  COMMENT "Debian changelog")
add_custom_target(obscut_changelog ALL DEPENDS ${obscut_changelog})
install(FILES ${obscut_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME obscut)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Cuts, for every shot of a ship's shot table, the window of an ocean-bottom\n"
    "seismometer's continuous recording that follows the shot and writes it as one\n"
    "trace into SEG-Y files, one per channel, with a processing log; converts whole\n"
    "surveys in parallel, draws record sections and picks arrivals.\n"
    "Licence: ${OBSCUT_LICENSE}.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The project has no mail address of its own: a name under the reserved .invalid domain says so
# in a form Debian's tools accept.
set(CPACK_PACKAGE_CONTACT "obscut developers <obscut@obscut.invalid>")
# Debian ships programs stripped; debugging symbols belong in a separate package.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # obscut_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
