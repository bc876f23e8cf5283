# Run by CPack between staging the installed files and building the package: a Debian package
# ships its manual pages and its changelog compressed with "gzip -9n" (no name, no time stamp, so
# the bytes depend on the file alone). `cmake --install` keeps them uncompressed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(REPR_GZIP gzip REQUIRED)
file(GLOB_RECURSE staged_files "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(staged IN LISTS staged_files)
  if(staged MATCHES "/share/(man/man[1-9]/[^/]+|doc/[^/]+/changelog)$"
     AND NOT staged MATCHES "\\.gz$")
    execute_process(COMMAND "${REPR_GZIP}" -9nf "${staged}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
