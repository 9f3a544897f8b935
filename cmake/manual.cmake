# The manual pages rpl_zavok(1) and rpl_zavok-cli(1): written beside the code, given the build's
# version here and compressed as Debian installs them.
set(RPL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(rpl_man_pages)
foreach(page src/cli/manual/rpl_zavok-cli.1 src/app/manual/rpl_zavok.1)
  get_filename_component(name ${page} NAME)
  configure_file(${PROJECT_SOURCE_DIR}/${page}.in ${RPL_MAN_DIR}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${RPL_MAN_DIR}/${name}.gz
    COMMAND gzip -9nkf ${RPL_MAN_DIR}/${name}
    DEPENDS ${RPL_MAN_DIR}/${name}
    COMMENT "Compressing the manual page ${name}")
  list(APPEND rpl_man_pages ${RPL_MAN_DIR}/${name}.gz)
endforeach()
add_custom_target(rpl_manual ALL DEPENDS ${rpl_man_pages})
install(FILES ${RPL_MAN_DIR}/rpl_zavok-cli.1.gz DESTINATION share/man/man1)
if(TARGET rpl_zavok)
  install(FILES ${RPL_MAN_DIR}/rpl_zavok.1.gz DESTINATION share/man/man1)
endif()
