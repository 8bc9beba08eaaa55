# cmake --install: the program and the exporter in bin/; in share/sorelta
# the empty database a first start copies, the level pictures, the help
# document and the templates; the desktop entry, the AppStream file and the
# icon where desktops look for them. Then the Debian package (cpack -G DEB).

set(SORELTA_SHARE_DIR "${CMAKE_INSTALL_DATADIR}/sorelta")
set(_files "${CMAKE_BINARY_DIR}/installed")
file(MAKE_DIRECTORY "${_files}")

# A fresh empty database, never the run folder's (that one holds data).
add_custom_command(OUTPUT "${_files}/datacv.db"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${_files}/datacv.db"
  COMMAND sorelta-mkdb "${_files}/datacv.db"
  DEPENDS sorelta-mkdb
  COMMENT "Empty database for the installation"
  VERBATIM)

set(_icon_svg "${CMAKE_SOURCE_DIR}/resources/app/sorelta.svg")
add_custom_command(OUTPUT "${_files}/${SORELTA_APP_ID}.png"
  COMMAND sorelta-svgtopng "${_icon_svg}" "${_files}/${SORELTA_APP_ID}.png" 256
  DEPENDS sorelta-svgtopng "${_icon_svg}"
  COMMENT "Program icon, 256 px"
  VERBATIM)

configure_file("${CMAKE_SOURCE_DIR}/resources/app/sorelta.desktop.in"
  "${_files}/${SORELTA_APP_ID}.desktop" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/resources/app/sorelta.metainfo.xml.in"
  "${_files}/${SORELTA_APP_ID}.metainfo.xml" @ONLY)

add_custom_target(sorelta_install_files ALL
  DEPENDS "${_files}/datacv.db" "${_files}/${SORELTA_APP_ID}.png")

install(TARGETS sorelta sorelta-export RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${_files}/datacv.db" "${CMAKE_SOURCE_DIR}/resources/cv.rtf"
  DESTINATION "${SORELTA_SHARE_DIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/resources/img/"
  DESTINATION "${SORELTA_SHARE_DIR}/img"
  FILES_MATCHING PATTERN "*.png" PATTERN "*.svg")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/templates/"
  DESTINATION "${SORELTA_SHARE_DIR}/templates"
  FILES_MATCHING PATTERN "*.json" PATTERN "README.md")
install(FILES "${_files}/${SORELTA_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_files}/${SORELTA_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${_icon_svg}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${SORELTA_APP_ID}.svg")
install(FILES "${_files}/${SORELTA_APP_ID}.png"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")

# The Debian package. Its library dependencies are computed from the
# binaries by dpkg-shlibdeps; the fonts the templates measure with and
# Qt's Turkish texts are not libraries, so they are named.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "sorelta")
set(CPACK_PACKAGE_VENDOR "Sorelta")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CV builder with a Turkish interface, PDF and DOCX output")
set(CPACK_PACKAGE_DESCRIPTION
  "Sorelta keeps the CV data of any number of people in one local database\n\
and lays a chosen CV design out on A4 sheets as PDF or DOCX.")
set(SORELTA_PACKAGE_CONTACT "Sorelta" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${SORELTA_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SORELTA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n, hunspell-tr, hunspell-en-us")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
