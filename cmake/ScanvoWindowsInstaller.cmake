# The `installer` target of a Windows build: the installed tree laid out in a stage folder,
# then RaznuScanvo-setup-<version>.exe made from it by NSIS (Debian's nsis, makensis).
find_program(SCANVO_MAKENSIS makensis)
if(NOT SCANVO_MAKENSIS)
    message(STATUS "makensis not found: no installer target (Debian's nsis package has it)")
    return()
endif()

set(SCANVO_INSTALLER_STAGE ${CMAKE_BINARY_DIR}/installer/stage CACHE PATH
    "Where the installer target lays out the installed tree it packs")
set(windows_dir ${CMAKE_CURRENT_LIST_DIR}/windows)
set(resources ${PROJECT_SOURCE_DIR}/host/windows/resources)
set(file_list ${CMAKE_BINARY_DIR}/installer/files.nsh)
set(SCANVO_INSTALLER ${CMAKE_BINARY_DIR}/RaznuScanvo-setup-${PROJECT_VERSION}.exe)

# The build number is the fourth part of the program's own version block.
file(STRINGS ${resources}/RaznuScanvo.rc file_version REGEX "^ *FILEVERSION ")
string(REGEX REPLACE ".*FILEVERSION +[0-9]+,[0-9]+,[0-9]+,([0-9]+).*" "\\1" build_number "${file_version}")

add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${SCANVO_INSTALLER_STAGE}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${SCANVO_INSTALLER_STAGE}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${SCANVO_INSTALLER_STAGE} -DOUT=${file_list}
            -P ${windows_dir}/installer_files.cmake
    COMMAND ${SCANVO_MAKENSIS} -V2 -DSTAGE=${SCANVO_INSTALLER_STAGE} -DVERSION=${PROJECT_VERSION}
            -DBUILD=${build_number} -DFILES=${file_list} -DICON=${resources}/app_icon.ico
            -DOUTFILE=${SCANVO_INSTALLER} ${windows_dir}/installer.nsi
    COMMENT "Making ${SCANVO_INSTALLER}"
    VERBATIM)
add_dependencies(installer app RaznuScanvo)
