# Build helpers shared by every folder of the project.

# Warnings as errors on the project's own code only (never on system headers).
function(handscope_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt,
# so that each area of the tests and benchmarks owns its own list.
function(handscope_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# handscope_test(<name> LABEL unit|gl|e2e|soak SOURCES ... [LIBS ...] [LOCK <resource>]
#                [TIMEOUT <s>] [ENV <VAR=value> ...])
# One GoogleTest program, registered with ctest under its label. Every test that needs
# the X display runs alone on it: windows of one test would cover those of another
# (XGetImage reads whatever lies on top, there is no window manager) and they share the
# pointer and keyboard focus. Unit tests run in parallel.
function(handscope_test name)
    cmake_parse_arguments(T "" "LABEL;LOCK;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
                                          Threads::Threads)
    target_compile_definitions(${name} PRIVATE
        HANDSCOPE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        HANDSCOPE_BINARY_DIR="${PROJECT_BINARY_DIR}"
        HANDSCOPE_BUNDLE_DIR="${HANDSCOPE_BUNDLE_DIR}")
    handscope_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
    if(T_LABEL STREQUAL "unit")
        if(T_LOCK)
            set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_LOCK})
        endif()
    else()
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_display)
    endif()
    if(T_ENV)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
    endif()
    # The sanitizer build's options (cmake/HandscopeSanitizers.cmake); empty otherwise.
    if(HANDSCOPE_TEST_ENV)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${HANDSCOPE_TEST_ENV})
    endif()
endfunction()
