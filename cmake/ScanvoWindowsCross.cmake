# Builds the Windows host (host/windows) with MinGW-w64 as part of the normal Linux build,
# together with what its tests under Wine need. A separate CMake run with its own toolchain:
# nothing of this build's flags or Qt leaks into it.
find_program(SCANVO_MINGW_CXX x86_64-w64-mingw32-g++)
include(CMakeDependentOption)
cmake_dependent_option(SCANVO_WINDOWS_CROSS "Cross-compile the Windows host with MinGW-w64" ON
                       "SCANVO_MINGW_CXX" OFF)
if(NOT SCANVO_WINDOWS_CROSS)
    return()
endif()

include(ExternalProject)
set(SCANVO_WINDOWS_HOST_DIR ${CMAKE_BINARY_DIR}/host-windows CACHE INTERNAL "The MinGW-w64 build of the Windows host")
ExternalProject_Add(host_windows
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/host/windows
    BINARY_DIR ${SCANVO_WINDOWS_HOST_DIR}
    CMAKE_ARGS
        -G Ninja
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DSCANVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DSCANVO_WIN32_TESTS=${SCANVO_BUILD_TESTS}
        -DSCANVO_WERROR=${SCANVO_WERROR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD OFF)

# The whole Windows program, app.dll against the Qt for Windows that scripts/setup-windows
# cross-builds into its cache, installed into a folder as it would be on Windows, for the
# whole-program tests under Wine (label wine-app). Only where that cache is complete: a
# two-core CI machine cannot build Qt in time. The check is made at every configure.
if(DEFINED ENV{SCANVO_WINDOWS_CACHE})
    set(windows_cache $ENV{SCANVO_WINDOWS_CACHE})
else()
    set(windows_cache $ENV{HOME}/.cache/scanvo-windows)
endif()
set(SCANVO_WINDOWS_QT_PREFIX ${windows_cache}/prefix CACHE INTERNAL "")
# scripts/test turns it on where the cache is complete.
option(SCANVO_WINE_APP_TESTS "Build the Windows program against the cross-built Qt and run it under Wine" OFF)
if(NOT SCANVO_WINE_APP_TESTS)
    set(SCANVO_WINDOWS_APP_DIR "" CACHE INTERNAL "")
    return()
endif()
# The mark holds the cache's level: 2 since it has Poppler (PDF documents).
set(cache_mark ${SCANVO_WINDOWS_QT_PREFIX}/scanvo-windows-complete)
set(cache_level 0)
if(EXISTS ${cache_mark})
    file(STRINGS ${cache_mark} cache_level LIMIT_COUNT 1)
endif()
if(NOT cache_level MATCHES "^[0-9]+$" OR cache_level LESS 2)
    set(SCANVO_WINDOWS_APP_DIR "" CACHE INTERNAL "")
    message(STATUS "No complete cross-built Qt for Windows in ${windows_cache}: the Windows program is not "
                   "built and its tests under Wine are left out (scripts/setup-windows builds it)")
    return()
endif()

set(SCANVO_WINDOWS_APP_DIR ${CMAKE_BINARY_DIR}/app-windows CACHE INTERNAL "The Windows program's build")
# The inner build's own jobs: the outer build counts it as one.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
    set(cores 4)
endif()
# Installed into installed/ by the installer target, which also packs the installer from it.
find_program(SCANVO_MAKENSIS makensis)
if(SCANVO_MAKENSIS)
    set(install_step ${CMAKE_COMMAND} --build <BINARY_DIR> --target installer)
else()
    set(install_step ${CMAKE_COMMAND} --install <BINARY_DIR>)
endif()
ExternalProject_Add(app_windows
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${SCANVO_WINDOWS_APP_DIR}/build
    CMAKE_ARGS
        -G Ninja
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64-posix.cmake
        -DSCANVO_WINDOWS_PREFIX=${SCANVO_WINDOWS_QT_PREFIX}
        -DCMAKE_BUILD_TYPE=Release
        -DSCANVO_BUILD_TESTS=OFF
        -DSCANVO_BUILD_GATEWAY=OFF
        -DSCANVO_BUILD_TOOLS=OFF
        -DSCANVO_TEST_SEAMS=ON
        -DQT_HOST_PATH=/usr
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
        -DCMAKE_INSTALL_PREFIX=${SCANVO_WINDOWS_APP_DIR}/installed
        -DSCANVO_INSTALLER_STAGE=${SCANVO_WINDOWS_APP_DIR}/installed
        -DCMAKE_INSTALL_MESSAGE=NEVER
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${cores}
    INSTALL_COMMAND ${install_step}
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD OFF)
