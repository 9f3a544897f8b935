# The MariaDB server lives in sbin, which a user's PATH on Debian does not hold: CMake finds it
# (find_program also looks in <prefix>/sbin) and the peer test is given its full name.
find_program(RPL_MARIADBD mariadbd)
if(TARGET core_export_peer_test)
  target_compile_definitions(core_export_peer_test
                             PRIVATE RPL_MARIADBD="$<$<BOOL:${RPL_MARIADBD}>:${RPL_MARIADBD}>")
endif()
