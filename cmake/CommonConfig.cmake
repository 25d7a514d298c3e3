# One INTERFACE target with the settings every target of the project shares.
add_library(feastora_common INTERFACE)
target_compile_features(feastora_common INTERFACE cxx_std_20)
target_compile_options(feastora_common INTERFACE -Wall -Wextra)
# -DFEASTORA_WERROR=ON: warnings stop the build. CI sets it (.ci/run); the tree builds without
# a warning on Debian 12's g++, so a developer's build folder may turn it on as well.
option(FEASTORA_WERROR "Treat compiler warnings as errors" OFF)
if(FEASTORA_WERROR)
    target_compile_options(feastora_common INTERFACE -Werror)
endif()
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
# the tests then stop at the first finding. Leaks other libraries keep to the end of the run
# are suppressed by their own frames (cmake/sanitize-leaks.supp). Use a build folder of its own.
option(FEASTORA_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
# The exit status of a program that meets a sanitizer finding. The sanitizers' default, 1, is a
# failure status of the programs themselves, so a test that expects one would pass on a finding;
# no program of the system ends with this one. The test kit names it too (tests/support).
set(FEASTORA_SANITIZER_EXIT_STATUS 86)
if(FEASTORA_SANITIZE)
    target_compile_options(feastora_common INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(feastora_common INTERFACE -fsanitize=address,undefined)
    # Undefined behaviour stops the test (no recovery); leaks are reported at the end.
    # The calendar component links the same static libraries as the program that loads it
    # and binds to the program's copies: same-size duplicates are by design, so only
    # definitions that differ in size count as ODR violations.
    # exitcode in ASAN_OPTIONS covers leak reports as well.
    # intercept_tls_get_addr=0: with gcc 12 and glibc 2.36 the runtime's record of a thread's
    # dynamic TLS block can hold an impossible range on a loaded machine, and the leak checker's
    # tracer then crashes at exit while it scans that block (a test that passed ends with this
    # build's failure status). Without the interception that block is not tracked; the leak
    # check still reads every other root, and the whole suite's check runs clean with it.
    set(FEASTORA_ASAN_OPTIONS
        "detect_odr_violation=1:intercept_tls_get_addr=0:exitcode=${FEASTORA_SANITIZER_EXIT_STATUS}")
    set(FEASTORA_LSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/cmake/sanitize-leaks.supp:print_suppressions=0")
    # UBSan prints no stack unless asked; without one a finding names only a line.
    set(FEASTORA_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1:exitcode=${FEASTORA_SANITIZER_EXIT_STATUS}")
    # Set in each test's environment, which the programs it starts inherit.
    set(FEASTORA_SANITIZE_ENV
        "LSAN_OPTIONS=${FEASTORA_LSAN_OPTIONS}"
        "ASAN_OPTIONS=${FEASTORA_ASAN_OPTIONS}"
        "UBSAN_OPTIONS=${FEASTORA_UBSAN_OPTIONS}")
    # The same options compiled into every executable (test programs, vintra, schemora, the
    # tools), so a program started by hand or with an environment of its own gets them too.
    # Shared and module libraries are left out: their host program carries the options.
    add_library(feastora_sanitizer_options OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerOptions.cpp)
    # No Qt in it: moc would only add an empty object to every program.
    set_target_properties(feastora_sanitizer_options PROPERTIES AUTOMOC OFF)
    target_compile_definitions(feastora_sanitizer_options PRIVATE
        FEASTORA_ASAN_OPTIONS="${FEASTORA_ASAN_OPTIONS}"
        FEASTORA_LSAN_OPTIONS="${FEASTORA_LSAN_OPTIONS}"
        FEASTORA_UBSAN_OPTIONS="${FEASTORA_UBSAN_OPTIONS}")
    target_sources(feastora_common INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:feastora_sanitizer_options>>")
endif()

# feastora_library(<name> SOURCES ... LIBS ... [PRIVATE ...]): one static library per folder.
# LIBS are what its headers need and pass on to the users; PRIVATE ones only its sources use,
# so a user that needs one of them says so itself.
function(feastora_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE" ${ARGN})
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "Library ${name} has no sources.")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC feastora_common ${ARG_LIBS} PRIVATE ${ARG_PRIVATE})
endfunction()

include(GoogleTest)

# feastora_test(<name> SOURCES ... LIBS ... [ENVIRONMENT VAR=value ...] [TIMEOUT seconds]):
# one GoogleTest executable per module, with the shared test kit's main (offscreen
# QApplication). CTest runs and times every test case as a test of its own, in a process of
# its own (labelled <name>: `ctest -L test_views`). ENVIRONMENT adds variables (generator
# expressions allowed, no ";" in a value); TIMEOUT applies to each case.
function(feastora_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "Test program ${name} has no sources.")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 600)
    endif()
    set(environment
        "QT_QPA_PLATFORM=offscreen"
        "FEASTORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "FEASTORA_BIN_DIR=${FEASTORA_BIN_DIR}"
        ${FEASTORA_SANITIZE_ENV}
        ${ARG_ENVIRONMENT})

    # The same environment is compiled into the program, which sets what is missing when it
    # is started by hand (tests/support/TestMain.cpp).
    set(entries "")
    foreach(entry IN LISTS environment)
        string(APPEND entries "    R\"feastora(${entry})feastora\",\n")
    endforeach()
    set(baked ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp)
    file(GENERATE OUTPUT ${baked} CONTENT
        "// Made by feastora_test() in cmake/CommonConfig.cmake.\nextern const char *const feastoraTestEnvironment[];\nconst char *const feastoraTestEnvironment[] = {\n${entries}    nullptr};\n")
    set_source_files_properties(${baked} PROPERTIES GENERATED ON SKIP_AUTOGEN ON)

    add_executable(${name} ${ARG_SOURCES} ${baked})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE feastora_common feastora_testsupport ${ARG_LIBS})
    # PRE_TEST: the cases are listed when ctest starts, not at every link.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        NO_PRETTY_VALUES
        TEST_LIST ${name}_TESTS
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
    # gtest_discover_tests() splits list values of PROPERTIES; this file is read after its
    # own and sets the environment on every discovered case.
    set(settings ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(GENERATE OUTPUT ${settings} CONTENT
        "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${environment}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${settings})
endfunction()
