# The host's sources that its Linux and Windows builds share, written once for the project's
# own build (host/CMakeLists.txt) and the MinGW-w64 build of the Windows host, which is a CMake
# project of its own (host/windows/CMakeLists.txt) and takes its flags from ScanvoWarnings.cmake.
function(scanvo_host_common_sources out source_root)
    set(${out}
        ${source_root}/host/engine_library.cpp
        ${source_root}/host/host_entry.cpp
        ${source_root}/host/native_services.cpp
        ${source_root}/host/request_message.cpp
        ${source_root}/host/utf8.cpp
        PARENT_SCOPE)
endfunction()
