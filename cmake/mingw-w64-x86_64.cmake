# Cross build of a Windows x86-64 console program with the MinGW-w64 GCC:
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DREPR_BUILD_TESTS=OFF -DREPR_BUILD_BENCH=OFF
# The program is linked statically, so repr.exe needs no compiler run-time DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(REPR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${REPR_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${REPR_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${REPR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${REPR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
