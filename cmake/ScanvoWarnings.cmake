# One INTERFACE target with the project's strict flags; every target of ours links it, the
# MinGW-w64 build of the Windows host included (host/windows/CMakeLists.txt). SCANVO_WERROR
# (on in the ci preset) turns every warning into an error.
option(SCANVO_WERROR "Treat warnings as errors" OFF)
add_library(scanvo_warnings INTERFACE)
set(scanvo_gnu_cxx $<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU,Clang>>)
set(scanvo_msvc_cxx $<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:MSVC>>)
target_compile_options(scanvo_warnings INTERFACE
    $<${scanvo_gnu_cxx}:-Wall -Wextra -Wold-style-cast -Wno-missing-field-initializers -Wshadow -Wnon-virtual-dtor
        -Woverloaded-virtual -Wpedantic>
    $<$<AND:${scanvo_gnu_cxx},$<BOOL:${SCANVO_WERROR}>>:-Werror>
    $<${scanvo_msvc_cxx}:/W4 /utf-8 /permissive->
    $<$<AND:${scanvo_msvc_cxx},$<BOOL:${SCANVO_WERROR}>>:/WX>)

# Qt-specific rules for the application's own code.
add_library(scanvo_qt_rules INTERFACE)
target_link_libraries(scanvo_qt_rules INTERFACE scanvo_warnings)
target_compile_definitions(scanvo_qt_rules INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
