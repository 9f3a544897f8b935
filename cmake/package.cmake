# The .deb a Linux user installs without a compiler; scripts/package builds and checks it.
# The programs go to a folder of their own, the launchers to bin (see scripts/launcher).
install(TARGETS rpl_zavok-cli RUNTIME DESTINATION lib/rpl_zavok)
if(TARGET rpl_zavok)
  install(TARGETS rpl_zavok RUNTIME DESTINATION lib/rpl_zavok)
endif()
# The CLI's printed report, loaded from beside it for --pdf only.
if(TARGET rpl_zavok-pdf)
  install(TARGETS rpl_zavok-pdf LIBRARY DESTINATION lib/rpl_zavok)
endif()
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/launcher DESTINATION bin RENAME rpl_zavok)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/launcher DESTINATION bin RENAME rpl_zavok-cli)
install(FILES ${PROJECT_SOURCE_DIR}/data/schema.sql DESTINATION share/rpl_zavok)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/rpl DESTINATION share/rpl_zavok/sample
        FILES_MATCHING PATTERN "*-CS.TXT")
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/rpl-zavok)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rpl-zavok)
set(CPACK_PACKAGE_VENDOR "rpl_zavok")
set(CPACK_PACKAGE_CONTACT "rpl_zavok developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Flight-schedule browser over the published RPL carrier files")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from dpkg-shlibdeps; the report's faces and the time zones are files, and
# libcurl is loaded at the first download, so no program names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, tzdata, libcurl4")
include(CPack)
