# Renders the manual page as HTML for the Windows download; run at build time as
#   cmake -DMANDOC=/usr/bin/mandoc -DPAGE=repr.1 -DHTML=repr.html -P man_html.cmake
# mandoc's HTML output breaks a no-fill line that starts with a blank (an extra line in the
# browser) and drops empty no-fill lines, and the examples in the page's .EX blocks have both.
# Inside those blocks the page is rewritten first into forms that roff reads the same and mandoc
# keeps: "\&" before a leading blank, ".sp" for an empty line. Any warning of mandoc fails the
# build, and no HTML file is left then.
cmake_minimum_required(VERSION 3.25)

foreach(variable MANDOC PAGE HTML)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "man_html.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${PAGE}" page)
set(rewritten "")
while(TRUE)
  string(FIND "${page}" "\n.EX\n" start)
  if(start EQUAL -1)
    break()
  endif()
  math(EXPR start "${start} + 4")
  string(SUBSTRING "${page}" 0 ${start} before)
  string(SUBSTRING "${page}" ${start} -1 page)
  string(FIND "${page}" "\n.EE\n" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${PAGE}: an .EX block without its .EE")
  endif()
  # The example's lines, each with the line end before it, the last one's own included.
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${page}" 0 ${end} example)
  string(SUBSTRING "${page}" ${end} -1 page)
  while(example MATCHES "\n\n")
    string(REPLACE "\n\n" "\n.sp\n" example "${example}")
  endwhile()
  string(REPLACE "\n " "\n\\& " example "${example}")
  string(APPEND rewritten "${before}${example}")
endwhile()
string(APPEND rewritten "${page}")

# The rewriting keeps every line where it was, so mandoc's messages give the page's line numbers.
file(WRITE "${HTML}.man" "${rewritten}")
file(REMOVE "${HTML}")
execute_process(COMMAND "${MANDOC}" -T html -W warning "${HTML}.man" OUTPUT_VARIABLE html
                ERROR_VARIABLE messages RESULT_VARIABLE status)
file(REMOVE "${HTML}.man")
if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
  message(FATAL_ERROR "mandoc -T html ${PAGE} (status ${status}):\n${messages}")
endif()

# mandoc's embedded style sheet leaves the headings' links to themselves in link colours; they are
# meant to read as the headings they are.
string(FIND "${html}" "  </style>" style_end)
if(style_end EQUAL -1)
  message(FATAL_ERROR "mandoc -T html ${PAGE}: no style sheet in the output")
endif()
string(REPLACE "  </style>" "    a.permalink { color: inherit; text-decoration: none; }\n  </style>"
               html "${html}")
file(WRITE "${HTML}" "${html}")
