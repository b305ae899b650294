# scanvo_add_test(<name> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>] [LABELS <l...>]
#                 [XVFB] [ENV <VAR=value...>] [RESOURCE_LOCK <name>])
#
# One test executable per unit. Every test runs on the offscreen platform (XVFB: under a
# private Xvfb display instead), in a UTF-8 locale, with a settings file of its own and
# never the user's folders (the test main enables QStandardPaths' test mode too) and never the
# system's credential store (the encrypted store keeps its key in a file, and the session bus
# address leads nowhere).
function(scanvo_add_test name)
    cmake_parse_arguments(T "XVFB" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;RESOURCE_LOCK" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} scanvo_test_support Qt6::Test scanvo_qt_rules)
    target_compile_definitions(${name} PRIVATE
        SCANVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        SCANVO_BINARY_DIR="${PROJECT_BINARY_DIR}"
        SCANVO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        SCANVO_TEST_NAME="${name}")
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
    file(MAKE_DIRECTORY ${work})
    if(T_XVFB)
        add_test(NAME ${name}
                 COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb $<TARGET_FILE:${name}>
                 WORKING_DIRECTORY ${work})
        set(platform "QT_QPA_PLATFORM=xcb")
    else()
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
        set(platform "QT_QPA_PLATFORM=offscreen")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "${platform};LANG=C.UTF-8;LC_ALL=C.UTF-8;QT_QPA_FONTDIR=${SCANVO_DATA_DIR}/assets/fonts;SCANVO_DATA_DIR=${SCANVO_DATA_DIR};SCANVO_SETTINGS=${work}/settings.ini;SCANVO_KEY_STORE=file;DBUS_SESSION_BUS_ADDRESS=unix:path=${work}/no-session-bus;HOME=${work}/home;XDG_RUNTIME_DIR=${work}/runtime;XDG_CONFIG_HOME=${work}/config;XDG_DATA_HOME=${work}/data;XDG_CACHE_HOME=${work}/cache;${SCANVO_SANITIZER_ENV};${T_ENV}")
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()
