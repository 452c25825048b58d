# Debian 12 host -> Windows x86-64 with Debian's mingw-w64 (POSIX thread model, so std::thread and
# std::mutex work). The libraries come from a prefix built from Debian's own source packages
# (tools/windows-prefix/build-prefix.sh): -DVELQUIN_WIN_PREFIX=..., the environment's VELQUIN_WIN_PREFIX, or
# /opt/velquin-win64. Test programs run through Wine with the prefix's DLLs on the path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VELQUIN_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${VELQUIN_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${VELQUIN_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${VELQUIN_MINGW}-windres)
set(CMAKE_AR /usr/bin/${VELQUIN_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${VELQUIN_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT VELQUIN_WIN_PREFIX)
  if(DEFINED ENV{VELQUIN_WIN_PREFIX})
    set(VELQUIN_WIN_PREFIX $ENV{VELQUIN_WIN_PREFIX})
  else()
    set(VELQUIN_WIN_PREFIX /opt/velquin-win64)
  endif()
endif()
set(VELQUIN_WIN_PREFIX ${VELQUIN_WIN_PREFIX} CACHE PATH "The Windows library prefix")

set(CMAKE_FIND_ROOT_PATH /usr/${VELQUIN_MINGW} ${VELQUIN_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_PREFIX_PATH ${VELQUIN_WIN_PREFIX})

# Only the prefix's pkg-config files: nothing of the build host may leak in.
set(ENV{PKG_CONFIG_LIBDIR} ${VELQUIN_WIN_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# ctest and gtest_discover_tests run each program through Wine (tools/wine-run: the prefix's DLLs on
# WINEPATH, the run's own Wine prefix).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
endif()
