# cmake -DSOURCE_DIR=<root> -P cmake/CheckLayers.cmake
# Fails when a source file includes a header of a folder its layer may not use (see
# docs/architecture.md, "Layering"). Each folder may include its own headers and those of the
# folders listed for it; "platform" stands for every platform/ folder. A folder not listed under
# platform/ may use any platform/ folder; tests/, tools/, bench/ may use everything.

cmake_minimum_required(VERSION 3.25)

set(layers
    "platform/runtime:"
    "platform/settings:platform/runtime"
    "platform/ui:platform/runtime"
    "platform/shell:platform/runtime platform/ui"
    "platform/com:platform/runtime platform/settings platform/shell"
    "platform/controls:platform/runtime platform/settings platform/ui platform/shell"
    "platform/report:platform/runtime platform/ui"
    "platform/mail:platform/runtime"
    "platform/word:platform/runtime"
    "platform/sound:platform/runtime"
    "dao:platform/runtime"
    "dao/schema:platform/runtime dao"
    "dao/tool:platform/runtime dao dao/schema"
    "ftora700:platform/runtime platform/settings dao dao/schema"
    "common:platform ftora700"
    "calendar:platform/runtime platform/com"
    "views:platform ftora700 common"
    "editors:platform ftora700 common"
    "output:platform ftora700 common"
    "events:platform ftora700 common editors"
    # The main window and the start: nothing includes them.
    "shell:platform ftora700 common"
    "dbconvert:platform dao dao/schema")
# Single files with more rights than their folder.
set(files
    # The program's start registers the windows of every subsystem.
    "shell/ProgramForms.cpp:views editors events output")

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<project root> -P CheckLayers.cmake")
endif()

set(folders "")
foreach(rule IN LISTS layers)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 folder)
    list(APPEND folders ${folder})
endforeach()

# The folder of a path: the longest listed folder it lies in, any other platform/<name>, or
# nothing for a path outside the layers.
function(folder_of path out)
    set(best "")
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}" n)
        string(LENGTH "${best}" m)
        if(path MATCHES "^${folder}/" AND n GREATER m)
            set(best ${folder})
        endif()
    endforeach()
    if(NOT best AND path MATCHES "^(platform/[^/]+)/")
        set(best ${CMAKE_MATCH_1})
    endif()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(allowed_of folder file out)
    set(allowed ${folder})
    foreach(rule IN LISTS layers files)
        string(REGEX REPLACE ":.*" "" key "${rule}")
        if(key STREQUAL folder OR key STREQUAL file)
            string(REGEX REPLACE "^[^:]*:" "" rest "${rule}")
            separate_arguments(rest UNIX_COMMAND "${rest}")
            list(APPEND allowed ${rest})
        endif()
    endforeach()
    # Folders under platform/ that the table does not know use any platform/ folder.
    if(folder MATCHES "^platform/" AND NOT folder IN_LIST folders)
        list(APPEND allowed platform)
    endif()
    set(${out} "${allowed}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp
    ${SOURCE_DIR}/dao/*.h ${SOURCE_DIR}/dao/*.cpp
    ${SOURCE_DIR}/ftora700/*.h ${SOURCE_DIR}/ftora700/*.cpp
    ${SOURCE_DIR}/common/*.h ${SOURCE_DIR}/common/*.cpp
    ${SOURCE_DIR}/shell/*.h ${SOURCE_DIR}/shell/*.cpp
    ${SOURCE_DIR}/calendar/*.h ${SOURCE_DIR}/calendar/*.cpp
    ${SOURCE_DIR}/views/*.h ${SOURCE_DIR}/views/*.cpp
    ${SOURCE_DIR}/editors/*.h ${SOURCE_DIR}/editors/*.cpp
    ${SOURCE_DIR}/output/*.h ${SOURCE_DIR}/output/*.cpp
    ${SOURCE_DIR}/events/*.h ${SOURCE_DIR}/events/*.cpp
    ${SOURCE_DIR}/dbconvert/*.h ${SOURCE_DIR}/dbconvert/*.cpp)

# Top-level folders of the project: an include that starts with one of them is one of ours.
file(GLOB tops RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(ours "")
foreach(top IN LISTS tops)
    if(IS_DIRECTORY ${SOURCE_DIR}/${top} AND NOT top MATCHES "^\\.")
        list(APPEND ours ${top})
    endif()
endforeach()

set(faults 0)
foreach(source IN LISTS sources)
    folder_of(${source} folder)
    if(NOT folder)
        continue()
    endif()
    allowed_of(${folder} ${source} allowed)
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        if(NOT header MATCHES "^([^/]+)/")
            continue()  # beside the file itself
        endif()
        if(NOT CMAKE_MATCH_1 IN_LIST ours)
            continue()
        endif()
        folder_of(${header} target)
        if(NOT target)
            string(REGEX REPLACE "/.*" "" target "${header}")
        endif()
        set(ok FALSE)
        foreach(a IN LISTS allowed)
            if(target STREQUAL a OR (a STREQUAL "platform" AND target MATCHES "^platform/"))
                set(ok TRUE)
            endif()
        endforeach()
        if(NOT ok)
            string(REPLACE ";" ", " list "${allowed}")
            message("${source} includes \"${header}\": ${folder}/ may include only ${list} (cmake/CheckLayers.cmake)")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

list(LENGTH sources count)
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
message("${count} files follow the layers")
