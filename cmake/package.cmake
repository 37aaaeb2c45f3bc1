# What an installation holds beyond the programs and their data (the man
# pages, the license, the user documentation), and the Debian package made
# of it: scripts/package.sh runs `cpack -G DEB` in the build folder, which
# writes gzsim_VERSION_amd64.deb.
# Man pages go compressed (gzip -9n: no name or time stamp, so that two
# builds make the same bytes), as Debian installs them.
set(man_pages)
foreach(program gzsim gzlog gzstand)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" gzip ${CMAKE_SOURCE_DIR}/share/man/${program}.1 ${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/share/man/${program}.1 VERBATIM)
  list(APPEND man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's name for the license, in the package's documentation folder.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES README.md docs/automation.md docs/gzlog.md docs/gzstand.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package is made of what was built (scripts/package.sh builds the
# three programs, the package test runs after the whole build): installing
# does not build every target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gzsim)
set(CPACK_PACKAGE_CONTACT "gzsim developers <gzsim@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of a handheld digital force gauge")
set(CPACK_PACKAGE_DESCRIPTION "gzsim runs the firmware of a handheld digital force gauge in a window, \
with its display, keys and a force slider, or headless from a scenario file. \
gzstand simulates a motorised test stand for it, gzlog shows its log lines.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build's debug information stays in the build folder.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL 2 is loaded at run time (for the sound), which dpkg-shlibdeps cannot
# see; it adds what it finds to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
# Qt loads the SVG reader of the window's icon as a plug-in, which
# dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6")
include(CPack)
