# The Windows host's tests under Wine, on the MinGW-w64 build of cmake/ScanvoWindowsCross.cmake.
# Wine needs a display (Xvfb) and a private prefix in the build folder, made once by the
# fixture; the tests share that prefix, so they run one at a time.
set(wine_dir ${CMAKE_CURRENT_LIST_DIR})
set(wine_prefix ${SCANVO_WINDOWS_HOST_DIR}/wineprefix)
set(wine_bin ${SCANVO_WINDOWS_HOST_DIR}/bin)

add_test(NAME host_wine_prefix
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb ${wine_dir}/wine-prefix ${wine_prefix})
set_tests_properties(host_wine_prefix PROPERTIES
    FIXTURES_SETUP host_wine TIMEOUT 200 RESOURCE_LOCK host_wine_prefix LABELS wine)

foreach(program IN ITEMS tst_win32_window tst_win32_process)
    add_test(NAME ${program}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb ${wine_dir}/wine-run ${wine_prefix}
                     ${wine_bin}/${program}.exe)
    set_tests_properties(${program} PROPERTIES
        FIXTURES_REQUIRED host_wine TIMEOUT 90 RESOURCE_LOCK host_wine_prefix LABELS wine
        FAIL_REGULAR_EXPRESSION "FAIL ")
endforeach()
