# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: CPack packs what `cmake --install` installs, from the tree already built and
# tested, so making the package never builds the program again (a debian/ folder would, through
# dpkg-buildpackage). `cmake --build <dir> --target package` makes jotterwick_<version>_<arch>.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jotterwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Corvanne Software <packages@corvanne.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "note outliner keeping titled notes in a tree")
# CPack puts the summary on the first line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Jotterwick keeps notes as an outline: a tree of titled notes, each with a
small icon and a plain-text body, saved together in one .nte document. The
window shows the tree above and the text of the selected note below; notes
are moved, indented, searched, dated and exported as text.
.
The package also holds nte, a command-line tool that dumps a document as
JSON, builds one from JSON and exports it, and jotterwick-setup, the
installer for handheld devices.")
# The libraries come from the binaries (dpkg-shlibdeps); the Qt plugins loaded at run time do not
# show there: the platform plugins for the window, the SQLite driver for CherryTree's .ctb files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
# F1 opens the help page through the desktop's opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# No maintainer scripts: the desktop, MIME, icon and manual page caches are refreshed by the
# triggers of the packages that own them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The tree is built with debugging information; the package ships the programs without it.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/StripPackage.cmake)
set(CPACK_STRIP_COMMAND strip)
include(CPack)

# What Debian wants beside the files: the copyright and the changelog, compressed reproducibly.
find_program(GZIP gzip REQUIRED)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog
            > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/jotterwick)
