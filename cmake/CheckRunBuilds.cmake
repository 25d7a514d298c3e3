# Run as a test (tests/CMakeLists.txt): the target scripts/run builds brings every program the
# README tells a user to start, so a newcomer who ran only scripts/run has all of them.
# -DSOURCE_DIR, -DBUILD_DIR, -DPROGRAMS=<file name;...>; ends with 77 (skipped) without Ninja.
file(READ ${SOURCE_DIR}/scripts/run script)
string(REGEX MATCH "--target ([A-Za-z0-9_]+)" found "${script}")
if(NOT found)
    message(FATAL_ERROR "scripts/run names no target to build")
endif()
set(target ${CMAKE_MATCH_1})
find_program(NINJA ninja)
if(NOT NINJA OR NOT EXISTS ${BUILD_DIR}/build.ninja)
    message("the build folder is not a Ninja build: nothing to ask")
    cmake_language(EXIT 77)
endif()
# Every command that building the target runs, its dependencies' too; a program is built when
# one of them writes it.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands ${target}
    OUTPUT_VARIABLE commands RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "ninja knows no target '${target}' (from scripts/run)")
endif()
set(missing)
foreach(program IN LISTS PROGRAMS)
    string(REPLACE "." "\\." pattern "${program}")
    if(NOT commands MATCHES "-o [^ \n]*/${pattern}( |\n|$)")
        list(APPEND missing ${program})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "scripts/run builds '${target}', which does not build: ${missing}")
endif()
message("scripts/run builds '${target}': ${PROGRAMS}")
