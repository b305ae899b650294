# 64-bit Windows with Debian's MinGW-w64, posix thread model (GCC 12's win32 model has no
# std::thread), against the libraries scripts/setup-windows cross-builds into its cache:
# SCANVO_WINDOWS_PREFIX names that prefix, by default the one under ~/.cache.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

if(NOT SCANVO_WINDOWS_PREFIX)
    if(DEFINED ENV{SCANVO_WINDOWS_CACHE})
        set(SCANVO_WINDOWS_PREFIX $ENV{SCANVO_WINDOWS_CACHE}/prefix)
    else()
        set(SCANVO_WINDOWS_PREFIX $ENV{HOME}/.cache/scanvo-windows/prefix)
    endif()
endif()
# try_compile projects read this file again: hand them the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SCANVO_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${SCANVO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (libsodium) reads the prefix only, never the build machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${SCANVO_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
