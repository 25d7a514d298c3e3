# cmake -DSOURCE_DIR=<root> [-DFOLDERS=<a;b>] [-DEXTENSIONS=<h;cpp>] [-DCLANG_FORMAT=<program>]
#       -P cmake/CheckFormat.cmake
# Fails when a C++ file of the tree is not in the form .clang-format describes; the message
# names each file and line clang-format would change.

cmake_minimum_required(VERSION 3.25)

if(NOT CLANG_FORMAT)
    find_program(CLANG_FORMAT NAMES clang-format clang-format-14 REQUIRED)
endif()

if(NOT FOLDERS)
    set(FOLDERS platform dao ftora700 common calendar shell events views editors output dbconvert
        tests bench tools)
endif()
if(NOT EXTENSIONS)
    set(EXTENSIONS h cpp)
endif()
set(files)
foreach(folder IN LISTS FOLDERS)
    foreach(extension IN LISTS EXTENSIONS)
        file(GLOB_RECURSE found LIST_DIRECTORIES false "${SOURCE_DIR}/${folder}/*.${extension}")
        list(APPEND files ${found})
    endforeach()
endforeach()
list(SORT files)
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "No C++ files found under ${SOURCE_DIR}")
endif()

execute_process(
    COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${errors}\nThese files differ from .clang-format; run clang-format -i on them.")
endif()
message(STATUS "${count} files follow .clang-format")
