# repr_check_changelog(FILE): configuring fails unless the newest entry of the Debian changelog FILE
# is this release, the project's version of REPR_RELEASE_DATE. The entry begins "repr (1.0.0) ..."
# and ends " -- NAME <MAIL>  Sat, 12 Dec 2026 00:00:00 +0000".
function(repr_check_changelog file)
  file(READ "${file}" changelog)
  string(REGEX MATCH "^repr \\(([^)]+)\\)" _ "${changelog}")
  set(entry "${CMAKE_MATCH_1}")
  string(REGEX MATCH "\n -- [^\n]*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " _
               "${changelog}")
  if(CMAKE_MATCH_1)
    math(EXPR day "${CMAKE_MATCH_1}")
    string(APPEND entry " of ${day} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
  endif()

  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${REPR_RELEASE_DATE}")
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR month "${CMAKE_MATCH_2} - 1")
  list(GET month_names ${month} month)
  math(EXPR day "${CMAKE_MATCH_3}")
  set(release "${PROJECT_VERSION} of ${day} ${month} ${CMAKE_MATCH_1}")

  if(NOT entry STREQUAL release)
    message(FATAL_ERROR "${file}: the newest entry is '${entry}', this release is '${release}'")
  endif()
endfunction()
