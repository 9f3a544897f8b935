# The .deb a Linux user installs without a compiler; scripts/package builds and checks it.
# The programs go to a folder of their own, the launchers to bin (see scripts/launcher). The folder
# is under libexec, not lib: the report module is no library of the system's, so the package has
# no reason to run ldconfig.
set(RPL_PROGRAM_DIR libexec/rpl_zavok)
set(RPL_HOMEPAGE "https://avorin.org/rpl_zavok" CACHE STRING
    "the project's home page, named by the package, the metainfo and its screenshots' addresses")
set(RPL_MAINTAINER "the rpl_zavok authors <rpl_zavok@avorin.org>")
set(RPL_DEB_VERSION ${PROJECT_VERSION}-1)

install(TARGETS rpl_zavok-cli RUNTIME DESTINATION ${RPL_PROGRAM_DIR})
if(TARGET rpl_zavok)
  install(TARGETS rpl_zavok RUNTIME DESTINATION ${RPL_PROGRAM_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/rpl_zavok.desktop DESTINATION share/applications)
  install(DIRECTORY ${RPL_ICON_DIR}/hicolor DESTINATION share/icons)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/rpl_zavok.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/packaging/org.avorin.rpl_zavok.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/org.avorin.rpl_zavok.metainfo.xml
          DESTINATION share/metainfo)
endif()
# The CLI's printed report, loaded from beside it for --pdf only.
if(TARGET rpl_zavok-pdf)
  install(TARGETS rpl_zavok-pdf LIBRARY DESTINATION ${RPL_PROGRAM_DIR})
endif()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/launcher DESTINATION bin RENAME rpl_zavok)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/launcher DESTINATION bin RENAME rpl_zavok-cli)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/rpl DESTINATION share/rpl_zavok/sample
        FILES_MATCHING PATTERN "*-CS.TXT")

# Debian's documentation: the machine-readable copyright, the Debian changelog (gzipped with no
# time stamp, as policy wants), the README and the project's own changelog.
set(doc share/doc/rpl-zavok)
# The Debian changelog's date is the release's, so that the same sources make the same package.
execute_process(COMMAND date -u -R -d "${RPL_RELEASE_DATE}" OUTPUT_VARIABLE RPL_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
set(changelogs ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${changelogs}
  COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/packaging/changelog.Debian >
          ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md > ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
add_custom_target(rpl_changelogs ALL DEPENDS ${changelogs})
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${changelogs} ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${doc})
# The package is the project's own, not a Debian upload: there is no bug for its first version
# to close.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
        RENAME rpl-zavok)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rpl-zavok)
set(CPACK_PACKAGE_VENDOR "the rpl_zavok authors")
set(CPACK_PACKAGE_CONTACT "${RPL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RPL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flight-schedule browser for virtual airline pilots")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RPL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; the report's faces and the time zones are files, and
# libcurl is loaded at the first download, so no program names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, tzdata, libcurl4")
include(CPack)
