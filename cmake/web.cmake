# The browser edition (built with Emscripten's emcmake): the tool compiled to WebAssembly, and the
# static page around it assembled in ${PROJECT_BINARY_DIR}/site:
#   index.html, style.css, app.js    the page (web/)
#   language.js                      the page's texts in Romanian and English (web/)
#   explorer.js                      the explorer panel (web/)
#   repr.js, repr.wasm               the tool, a module factory `createRepr`
#   xterm.js, xterm.css, addon-fit.js the terminal (web/node_modules, from `npm ci` in web/)
#   repr.html                        the whole page in one file, for opening from disk
#   LICENSE
# The dialogue's blocking reads and the final key wait suspend the program with Asyncify, so the
# page needs no threads and no special headers from the server that serves it.

set(REPR_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(REPR_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(REPR_TERMINAL_FILES
    ${REPR_WEB_DIR}/node_modules/@xterm/xterm/lib/xterm.js
    ${REPR_WEB_DIR}/node_modules/@xterm/xterm/css/xterm.css
    ${REPR_WEB_DIR}/node_modules/@xterm/addon-fit/lib/addon-fit.js)
foreach(file IN LISTS REPR_TERMINAL_FILES)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: run `npm ci` in ${REPR_WEB_DIR} first")
  endif()
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The fatal I/O errors are C++ exceptions; Emscripten leaves them out unless asked at both steps.
target_compile_options(repr_core PUBLIC -fexceptions)

set(REPR_WEB_IMPORTS ${REPR_WEB_DIR}/console_imports.js)
set(REPR_WEB_LINK_OPTIONS
    -fexceptions
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=['repr_console_read','repr_console_wait_for_key']"
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web
    # No eval or new Function in the glue: the page's Content-Security-Policy allows neither.
    -sDYNAMIC_EXECUTION=0
    -sMODULARIZE
    -sEXPORT_NAME=createRepr
    # The page starts main itself, once per session, and learns its exit status.
    -sINVOKE_RUN=0
    # main for the sessions; the explorer's entries (src/explore/explore_web.cpp) for the panel,
    # which hands them long inputs through the heap rather than ccall's small stack.
    "-sEXPORTED_FUNCTIONS=['_main','_repr_formats_json','_repr_explore_json','_repr_limits_json','_repr_format_json','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','stringToUTF8','lengthBytesUTF8','UTF8ToString']"
    --js-library ${REPR_WEB_IMPORTS})

# Debian's Emscripten runs its JavaScript optimizer with the system's Node.js modules.
set(REPR_WEB_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

function(repr_web_tool target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/explore/explore_web.cpp)
  target_link_libraries(${target} PRIVATE repr_explore)
  target_link_options(${target} PRIVATE ${REPR_WEB_LINK_OPTIONS} ${ARGN})
  set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER "${REPR_WEB_LINKER_LAUNCHER}"
                                             LINK_DEPENDS ${REPR_WEB_IMPORTS})
endfunction()

repr_web_tool(repr)
# The same tool with its WebAssembly inside the script, for the one-file page.
add_executable(repr_single_file src/main.cpp)
target_link_libraries(repr_single_file PRIVATE repr_core)
repr_warnings(repr_single_file)
repr_web_tool(repr_single_file -sSINGLE_FILE)

set(REPR_PAGE_FILES ${REPR_WEB_DIR}/index.html ${REPR_WEB_DIR}/style.css ${REPR_WEB_DIR}/language.js
                    ${REPR_WEB_DIR}/app.js ${REPR_WEB_DIR}/explorer.js ${PROJECT_SOURCE_DIR}/LICENSE)
add_custom_command(
  OUTPUT ${REPR_SITE_DIR}/index.html ${REPR_SITE_DIR}/repr.html
  COMMAND ${CMAKE_COMMAND} -E make_directory ${REPR_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${REPR_PAGE_FILES} ${REPR_TERMINAL_FILES}
          $<TARGET_FILE:repr> $<TARGET_FILE_DIR:repr>/repr.wasm ${REPR_SITE_DIR}
  COMMAND Python3::Interpreter ${REPR_WEB_DIR}/make_single_page.py ${REPR_SITE_DIR}
          $<TARGET_FILE:repr_single_file> ${REPR_SITE_DIR}/repr.html
  DEPENDS repr repr_single_file ${REPR_PAGE_FILES} ${REPR_TERMINAL_FILES}
          ${REPR_WEB_DIR}/make_single_page.py
  COMMENT "Assembling the page in ${REPR_SITE_DIR}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${REPR_SITE_DIR}/index.html ${REPR_SITE_DIR}/repr.html)
