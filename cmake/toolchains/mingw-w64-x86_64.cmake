# Cross-building for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix).
#
#   cmake -S . -B build-win/release -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# Libraries come only from the MinGW sysroot and from the prefix that
# scripts/windows/deps.sh fills (VARNOCK_WIN_DEPS, build-win/deps by default); the
# build machine's own libraries and headers are never searched. Executables link the
# GCC runtime, libstdc++ and winpthread statically, so they need no MinGW DLL.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the win32 one has no std::thread or std::mutex in GCC 12.
set(VARNOCK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNOCK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOCK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOCK_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VARNOCK_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${VARNOCK_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Archive indexer")

# -static takes libgcc, libstdc++ and libwinpthread from their .a files, so an .exe
# imports only Windows' own DLLs (scripts/windows/build.sh checks that).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The cross-built libraries. Passed on to try_compile projects, which see only the cache
# variables listed here.
if(NOT VARNOCK_WIN_DEPS)
  if(DEFINED ENV{VARNOCK_WIN_DEPS})
    set(VARNOCK_WIN_DEPS "$ENV{VARNOCK_WIN_DEPS}")
  else()
    get_filename_component(VARNOCK_WIN_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build-win/deps" ABSOLUTE)
  endif()
endif()
set(VARNOCK_WIN_DEPS "${VARNOCK_WIN_DEPS}" CACHE PATH "Prefix of the libraries cross-built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNOCK_WIN_DEPS)

# Search only the MinGW sysroot and the prefix; build tools still come from the host.
# The header-only CLI11 and nlohmann_json are Debian's own: deps.sh links their headers
# and CMake package files into the prefix. Found straight in /usr/share/cmake, their
# targets would add /usr/include to the include path, where glibc's <stdio.h> would
# then win over MinGW's.
set(CMAKE_FIND_ROOT_PATH "${VARNOCK_WIN_DEPS}" /usr/${VARNOCK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Find modules that ask pkg-config must get the prefix's .pc files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} "${VARNOCK_WIN_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Tests and try_run start the .exe files under Wine, quietly, in a prefix of their own
# that never offers to download Mono or Gecko. scripts/test.d/windows.sh sets the prefix
# up first, so that no test waits for Wine's first start.
find_program(VARNOCK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(VARNOCK_WINE64 NAMES wine64)
if(VARNOCK_WINE64)
  if(NOT VARNOCK_WINEPREFIX)
    get_filename_component(VARNOCK_WINEPREFIX "${VARNOCK_WIN_DEPS}/../wine" ABSOLUTE)
  endif()
  set(VARNOCK_WINEPREFIX "${VARNOCK_WINEPREFIX}" CACHE PATH "Wine prefix for running the tests")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNOCK_WINEPREFIX)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all "WINEPREFIX=${VARNOCK_WINEPREFIX}"
      "WINEDLLOVERRIDES=mscoree,mshtml=" ${VARNOCK_WINE64})
endif()
