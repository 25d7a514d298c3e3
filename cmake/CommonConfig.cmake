# One INTERFACE target with the settings every target of the project shares.
add_library(feastora_common INTERFACE)
target_compile_features(feastora_common INTERFACE cxx_std_20)
target_compile_options(feastora_common INTERFACE -Wall -Wextra)
target_compile_definitions(feastora_common INTERFACE
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    FEASTORA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    FEASTORA_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    FEASTORA_VERSION_PATCH=${PROJECT_VERSION_PATCH})
# Headers are included by their path from the project root: "platform/runtime/AppError.h".
target_include_directories(feastora_common INTERFACE ${CMAKE_SOURCE_DIR})

# -DFEASTORA_SANITIZE=ON: every target with AddressSanitizer and UndefinedBehaviorSanitizer;
# the tests then stop at the first finding. Leaks inside Qt's and the desktop libraries'
# own start-up are suppressed (cmake/sanitize-leaks.supp). Use a build folder of its own.
option(FEASTORA_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(FEASTORA_SANITIZE)
    target_compile_options(feastora_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(feastora_common INTERFACE -fsanitize=address,undefined)
    # Undefined behaviour stops the test (no recovery); leaks are reported at the end.
    set(FEASTORA_SANITIZE_ENV
        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitize-leaks.supp:print_suppressions=0")
endif()

# feastora_library(<name> SOURCES ... LIBS ...): one static library per folder.
function(feastora_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC feastora_common ${ARG_LIBS})
endfunction()

# feastora_test(<name> SOURCES ... LIBS ...): one GoogleTest executable per module,
# run by CTest with the shared test kit's main (offscreen QApplication).
function(feastora_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE feastora_common feastora_testsupport ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    # The test main sets the same folders when a test program is started by hand.
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FEASTORA_SOURCE_DIR=${CMAKE_SOURCE_DIR};FEASTORA_BIN_DIR=${FEASTORA_BIN_DIR};${FEASTORA_SANITIZE_ENV}")
endfunction()
