# What the Windows program needs beside app.dll in an installed tree, so that the folder runs
# on Windows as it stands:
#   RaznuScanvo.exe, qt.conf       the host, and where Qt finds its plugins and translations
#   data\app.dll, data\*.dll       the application library with the Qt, libsodium, QtKeychain
#                                  and (MinGW) compiler runtime libraries it loads, and the
#                                  documents module documents.dll (app/CMakeLists.txt) with
#                                  the libzip and Poppler (FreeType, libjpeg, OpenJPEG) it loads
#   data\plugins\<kind>\*.dll      Qt's platform, style, picture, icon, TLS and network plugins
#   data\translations\qtbase_fa.qm Qt's own Persian texts, where the cross-built Qt has them
# The host loads data\app.dll with the library's own folder in the search path, so every
# library it needs sits there; qt.conf beside the executable points Qt's prefix at data\.

# The host loads data\app.dll, by that name (MinGW would call it libapp.dll).
set_target_properties(app PROPERTIES PREFIX "")

set(qt_modules Core Gui Widgets Network Concurrent Svg SvgWidgets)
foreach(module IN LISTS qt_modules)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION data)
endforeach()
# Found again here: imported targets are seen only in the folder that found them.
find_package(Qt6Keychain REQUIRED)
install(FILES $<TARGET_FILE:qt6keychain> DESTINATION data)

# The libraries scripts/setup-windows cross-built beside Qt: their DLLs are in the prefix's bin
# folder (Poppler's Qt binding loads Poppler, which loads FreeType, libjpeg and OpenJPEG).
foreach(dll IN ITEMS libsodium libzip libpoppler-qt6 libpoppler libfreetype libjpeg libopenjp2)
    file(GLOB found ${SCANVO_WINDOWS_PREFIX}/bin/${dll}-[0-9]*.dll ${SCANVO_WINDOWS_PREFIX}/bin/${dll}.dll)
    if(NOT found)
        message(FATAL_ERROR "${dll}'s DLL is not in ${SCANVO_WINDOWS_PREFIX}/bin: run scripts/setup-windows")
    endif()
    install(FILES ${found} DESTINATION data)
endforeach()

if(MINGW)
    foreach(runtime IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "the compiler's runtime library ${runtime} was not found")
        endif()
        install(FILES ${path} DESTINATION data)
    endforeach()
endif()

set(qt_prefix ${QT6_INSTALL_PREFIX})
foreach(kind IN ITEMS platforms styles imageformats iconengines tls networkinformation)
    if(IS_DIRECTORY ${qt_prefix}/${QT6_INSTALL_PLUGINS}/${kind})
        install(DIRECTORY ${qt_prefix}/${QT6_INSTALL_PLUGINS}/${kind} DESTINATION data/plugins
                FILES_MATCHING PATTERN "*.dll")
    endif()
endforeach()
if(NOT IS_DIRECTORY ${qt_prefix}/${QT6_INSTALL_PLUGINS}/platforms)
    message(FATAL_ERROR "Qt's platform plugins are not in ${qt_prefix}/${QT6_INSTALL_PLUGINS}")
endif()

file(GLOB qt_persian ${qt_prefix}/${QT6_INSTALL_TRANSLATIONS}/qtbase_fa.qm)
install(FILES ${qt_persian} DESTINATION data/translations)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/qt.conf DESTINATION .)
