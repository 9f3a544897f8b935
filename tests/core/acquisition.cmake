# The download tests serve carrier files from a cpp-httplib server on the loopback address.
# Debian ships cpp-httplib as a compiled library, so those tests link it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RPL_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
foreach(target core_acquisition_download_test core_acquisition_edition_test
               cli_acquisition_commands_test cli_process_faults_test cli_log_test
               cli_readme_recipes_test app_update_flights_test)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::RPL_HTTPLIB)
  endif()
endforeach()
