# The browser edition (built with Emscripten's emcmake): the tool compiled to WebAssembly, and the
# static page around it assembled in ${PROJECT_BINARY_DIR}/site:
#   index.html, style.css            the page (web/)
#   page.js, shared.js               the page's script and the modules it shares with the practice
#                                    view's: its modules (web/src/), the terminal (xterm.js and its
#                                    fit addon), the catalogues of words (src/explore/words/) and
#                                    the tool's module factory `createRepr`, bundled and minified by
#                                    esbuild (web/bundle.mjs)
#   repr.wasm                        the tool, which the page fetches, compiles once and
#                                    instantiates for each session and for the explorer panel
#   practice.js, practice.wasm       the practice view's script, with the practice's module factory
#                                    `createPractice`, and its module (the exercises, the answers'
#                                    checks, the explorer's working for the hints): loaded only
#                                    when the view is first shown
#   xterm.css                        the terminal's style (web/node_modules, from `npm ci` in web/)
#   repr.html                        the whole page in one file, for opening from disk: one
#                                    bundle of all the scripts with both modules' bytes inside
#   LICENSE.txt
# The dialogue's blocking reads and the final key wait suspend the program with Asyncify, so the
# page needs no threads and no special headers from the server that serves it.

set(REPR_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(REPR_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(REPR_NODE_MODULES ${REPR_WEB_DIR}/node_modules)
set(REPR_TERMINAL_STYLE ${REPR_NODE_MODULES}/@xterm/xterm/css/xterm.css)
foreach(file IN ITEMS ${REPR_TERMINAL_STYLE} ${REPR_NODE_MODULES}/@xterm/xterm/lib/xterm.mjs
                      ${REPR_NODE_MODULES}/@xterm/addon-fit/lib/addon-fit.mjs
                      ${REPR_NODE_MODULES}/esbuild/package.json)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: run `npm ci` in ${REPR_WEB_DIR} first")
  endif()
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(REPR_NODE node REQUIRED)

# The fatal I/O errors are C++ exceptions; Emscripten leaves them out unless asked at both steps.
# Link-time optimisation, at both steps too: the optimiser sees the tool whole (a WebAssembly
# smaller by a sixth once gzipped, the explorer's arithmetic faster).
target_compile_options(repr_core PUBLIC -fexceptions -flto)

# Asyncify instruments only the functions that can be on the stack while the dialogue waits for a
# line or a key: from main through the dialogue and the readers down to the console's read (through
# the C library's getc and the cookie stream) and the key wait (through std::function), and the
# dynCall_* thunks through which the exception handling's invoke_* calls go. Left to find them
# itself, Asyncify instruments every function that makes an indirect or an invoke_* call: a quarter
# of the WebAssembly's size, the explorer's included. A wait inside a function missing here would
# not suspend the dialogue: the browser sessions (tests/e2e/browser_sessions.mjs) wait at every
# kind of prompt, and a link with -sASSERTIONS=1 added traps on any wait that passes through a
# function not listed. A name the optimiser has inlined into its caller draws a warning; it stays
# listed for the day it does not.
set(REPR_ASYNCIFY_ONLY
    main
    repr::run_dialogue*
    repr::enter_value*
    repr::free_read*
    repr::format_read*
    repr::CharSource::*
    repr::StreamInput::*
    *read_terminal*
    repr::wait_for_key_press*
    std::__2::__function::__func*
    do_getc
    __uflow
    cookieread
    dynCall_*)
list(JOIN REPR_ASYNCIFY_ONLY "\n" REPR_ASYNCIFY_ONLY_LINES)
set(REPR_ASYNCIFY_ONLY_FILE ${PROJECT_BINARY_DIR}/asyncify-only.txt)
file(WRITE ${REPR_ASYNCIFY_ONLY_FILE} "${REPR_ASYNCIFY_ONLY_LINES}\n")

set(REPR_WEB_IMPORTS ${REPR_WEB_DIR}/console_imports.js)
# What both modules are: ES modules whose default export is the factory (the page's bundle imports
# them), for the web only, with exceptions and link-time optimisation.
set(REPR_WEB_MODULE_OPTIONS
    -fexceptions
    -flto
    -sALLOW_MEMORY_GROWTH
    -sENVIRONMENT=web
    # No eval or new Function in the glue: the page's Content-Security-Policy allows neither.
    -sDYNAMIC_EXECUTION=0
    -sMODULARIZE
    -sEXPORT_ES6)
# The tool's module: main for the sessions, and the explorer's entries (src/explore/explore_web.cpp)
# for the panel, which hands them long inputs through the heap rather than ccall's small stack.
set(REPR_WEB_TOOL_OPTIONS
    -sASYNCIFY
    "-sASYNCIFY_IMPORTS=['repr_console_read','repr_console_wait_for_key']"
    -sASYNCIFY_ONLY=@${REPR_ASYNCIFY_ONLY_FILE}
    -sASYNCIFY_STACK_SIZE=65536
    -sEXPORT_NAME=createRepr
    # The page starts main itself, once per session, and learns its exit status.
    -sINVOKE_RUN=0
    "-sEXPORTED_FUNCTIONS=['_main','_repr_formats_json','_repr_explore_json','_repr_limits_json','_repr_working_json','_repr_steps_range_json','_repr_every_format_json','_repr_code_table_json','_repr_formats_list_json','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
    --js-library ${REPR_WEB_IMPORTS})
# The practice's module (src/explore/practice_web.cpp), loaded when the practice view is first
# shown: the exercises, their checks and the key, and the explorer's formats and working for the
# hints. No main, no console and no files: nothing in it waits, so Asyncify has nothing to do.
set(REPR_WEB_PRACTICE_OPTIONS
    --no-entry
    -sFILESYSTEM=0
    -sEXPORT_NAME=createPractice
    "-sEXPORTED_FUNCTIONS=['_repr_formats_json','_repr_working_json','_repr_steps_range_json','_repr_practice_json','_repr_check_answer_json','_repr_practice_key_json','_malloc','_free']")

# Debian's Emscripten runs its JavaScript optimizer with the system's Node.js modules.
set(REPR_WEB_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The tool's module, repr.js and repr.wasm.
target_sources(repr PRIVATE ${PROJECT_SOURCE_DIR}/src/explore/explore_web.cpp)
target_link_libraries(repr PRIVATE repr_explore)
target_link_options(repr PRIVATE ${REPR_WEB_MODULE_OPTIONS} ${REPR_WEB_TOOL_OPTIONS})
set_target_properties(
  repr PROPERTIES CXX_LINKER_LAUNCHER "${REPR_WEB_LINKER_LAUNCHER}"
                  LINK_DEPENDS "${REPR_WEB_IMPORTS};${REPR_ASYNCIFY_ONLY_FILE}")

# The practice's module, practice.js and practice.wasm.
add_executable(repr_practice_module ${PROJECT_SOURCE_DIR}/src/explore/explore_web.cpp
                                    ${PROJECT_SOURCE_DIR}/src/explore/practice_web.cpp)
target_link_libraries(repr_practice_module PRIVATE repr_explore)
target_link_options(repr_practice_module PRIVATE ${REPR_WEB_MODULE_OPTIONS}
                    ${REPR_WEB_PRACTICE_OPTIONS})
set_target_properties(
  repr_practice_module PROPERTIES OUTPUT_NAME practice
                                  CXX_LINKER_LAUNCHER "${REPR_WEB_LINKER_LAUNCHER}")
repr_warnings(repr_practice_module)

# The page's modules, and the catalogues it bundles; a new module is picked up at the next build.
file(GLOB REPR_PAGE_MODULES CONFIGURE_DEPENDS ${REPR_WEB_DIR}/src/*.js)
file(GLOB REPR_WORDS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/explore/words/*.json)
set(REPR_BUNDLE_INPUTS ${REPR_WEB_DIR}/bundle.mjs ${REPR_WEB_DIR}/package-lock.json
                       ${REPR_PAGE_MODULES} ${REPR_WORDS})
set(REPR_SINGLE_FILE_BUNDLE ${PROJECT_BINARY_DIR}/page-single-file.js)
add_custom_command(
  OUTPUT ${REPR_SITE_DIR}/index.html ${REPR_SITE_DIR}/repr.html
  # The site made anew: no file of an earlier build stays in it.
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${REPR_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${REPR_SITE_DIR}
  COMMAND ${REPR_NODE} ${REPR_WEB_DIR}/bundle.mjs $<TARGET_FILE:repr>
          $<TARGET_FILE:repr_practice_module> ${REPR_SITE_DIR}
  COMMAND ${REPR_NODE} ${REPR_WEB_DIR}/bundle.mjs $<TARGET_FILE:repr>
          $<TARGET_FILE:repr_practice_module> ${REPR_SINGLE_FILE_BUNDLE}
          $<TARGET_FILE_DIR:repr>/repr.wasm $<TARGET_FILE_DIR:repr_practice_module>/practice.wasm
  COMMAND ${CMAKE_COMMAND} -E copy ${REPR_WEB_DIR}/index.html ${REPR_WEB_DIR}/style.css
          ${REPR_TERMINAL_STYLE} $<TARGET_FILE_DIR:repr>/repr.wasm
          $<TARGET_FILE_DIR:repr_practice_module>/practice.wasm ${REPR_SITE_DIR}
  # A licence with an extension that servers and browsers know as text: shown, not downloaded.
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${REPR_SITE_DIR}/LICENSE.txt
  COMMAND Python3::Interpreter ${REPR_WEB_DIR}/make_single_page.py ${REPR_SITE_DIR}
          ${REPR_SINGLE_FILE_BUNDLE} ${REPR_SITE_DIR}/repr.html
  DEPENDS repr repr_practice_module ${REPR_BUNDLE_INPUTS} ${REPR_WEB_DIR}/index.html
          ${REPR_WEB_DIR}/style.css ${REPR_TERMINAL_STYLE} ${PROJECT_SOURCE_DIR}/LICENSE
          ${REPR_WEB_DIR}/make_single_page.py
  COMMENT "Bundling and assembling the page in ${REPR_SITE_DIR}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${REPR_SITE_DIR}/index.html ${REPR_SITE_DIR}/repr.html)
