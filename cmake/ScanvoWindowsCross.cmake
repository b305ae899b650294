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
