# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, for
# std::thread). Libraries built for Windows (GoogleTest) and header-only ones are looked for in
# DEZAMAR_WINDOWS_DEPS; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

if(NOT DEZAMAR_WINDOWS_DEPS)
  set(DEZAMAR_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps)
endif()
set(DEZAMAR_WINDOWS_DEPS ${DEZAMAR_WINDOWS_DEPS} CACHE PATH "Prefix of the libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${DEZAMAR_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config sees only the Windows prefix, never the host's Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${DEZAMAR_WINDOWS_DEPS}/lib/pkgconfig)

# The executables carry the compiler's runtime, so that they run from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest and the test discovery run the programs through Wine.
find_program(DEZAMAR_WINE NAMES wine wine64)
if(DEZAMAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DEZAMAR_WINE})
endif()
