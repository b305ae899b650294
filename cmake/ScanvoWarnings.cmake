# One INTERFACE target with the project's strict flags; every target of ours links it.
add_library(scanvo_warnings INTERFACE)
target_compile_options(scanvo_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wold-style-cast -Wno-missing-field-initializers>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8 /permissive->)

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
