# The reliability builds: HANDSCOPE_SANITIZE instruments every target of ours with
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer; HANDSCOPE_FUZZ adds
# the libFuzzer targets of fuzz/ (clang only), with the libraries they test instrumented
# alike. Included from the root before any target is defined.

option(HANDSCOPE_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HANDSCOPE_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

# Environment that every registered test runs with (the programs it starts inherit it).
set(HANDSCOPE_TEST_ENV "")

if(HANDSCOPE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HANDSCOPE_FUZZ needs clang: CC=clang-14 CXX=clang++-14")
endif()

if(HANDSCOPE_SANITIZE OR HANDSCOPE_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # NOTE: GCC's instrumented code gives false maybe-uninitialized warnings (its own
    # manual advises against -Werror with sanitizers; libstdc++'s <regex> trips it).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
    # NOTE: the leak suppressions name only system libraries (Mesa, GTK, glib,
    # fontconfig, X); each says why. Our own code gets none.
    set(HANDSCOPE_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp)
    set(HANDSCOPE_TEST_ENV
        "ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:check_initialization_order=1"
        "LSAN_OPTIONS=suppressions=${HANDSCOPE_LSAN_SUPPRESSIONS}:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

if(HANDSCOPE_FUZZ)
    # Coverage feedback for the fuzzers in every library they link; the fuzzer's main
    # is linked into the fuzz targets only.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
