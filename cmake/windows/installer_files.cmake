# cmake -DSTAGE=<installed tree> -DOUT=<file> -P installer_files.cmake
# Writes the uninstaller's list for the installer: a Delete line for every file of the tree,
# then an RMDir line for every folder, deepest first (RMDir leaves a folder that is not empty).
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${STAGE} ${STAGE}/*)
set(folders ${entries})
if(files)
    list(REMOVE_ITEM folders ${files})
endif()
list(SORT folders)
list(REVERSE folders)

function(nsis_path out path)
    string(REPLACE "/" "\\" path "${path}")
    string(REPLACE "$" "$$" path "${path}")
    set(${out} "$INSTDIR\\${path}" PARENT_SCOPE)
endfunction()

set(text "; Made by installer_files.cmake from ${STAGE}\n")
foreach(file IN LISTS files)
    nsis_path(path "${file}")
    string(APPEND text "Delete \"${path}\"\n")
endforeach()
foreach(folder IN LISTS folders)
    nsis_path(path "${folder}")
    string(APPEND text "RMDir \"${path}\"\n")
endforeach()
file(WRITE ${OUT} "${text}")
