# Sanitizer trees of the same project. The flags go on every target, so JUCE's modules in
# the shared code and the VST3 bundle that the host-level tests load are instrumented too.
#   TORVO_SANITIZE=address  AddressSanitizer with UndefinedBehaviorSanitizer; undefined
#                           behaviour stops the program, so a test cannot pass over it.
#   TORVO_SANITIZE=thread   ThreadSanitizer.
#   TORVO_FUZZ=ON           coverage for libFuzzer on every target (clang, with address).
set(TORVO_SANITIZE "" CACHE STRING "Sanitizer build: empty, address (with undefined) or thread")
set_property(CACHE TORVO_SANITIZE PROPERTY STRINGS "" address thread)
option(TORVO_FUZZ "Build the libFuzzer targets (clang, TORVO_SANITIZE=address)" OFF)

if(TORVO_SANITIZE STREQUAL "address")
    set(torvo_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(TORVO_SANITIZE STREQUAL "thread")
    set(torvo_sanitizer_flags -fsanitize=thread)
elseif(NOT TORVO_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TORVO_SANITIZE must be empty, address or thread, not '${TORVO_SANITIZE}'")
endif()

if(TORVO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT TORVO_SANITIZE STREQUAL "address")
        message(FATAL_ERROR "TORVO_FUZZ needs clang and TORVO_SANITIZE=address")
    endif()
    # Coverage over JUCE's parsing too, which is where arbitrary state bytes go.
    list(APPEND torvo_sanitizer_flags -fsanitize=fuzzer-no-link)
endif()

if(torvo_sanitizer_flags)
    # Full stacks with lines in the reports. -O1 as the sanitizers advise: configure these
    # trees as RelWithDebInfo, since JUCE gives Release its own -O3, which builds slower.
    list(APPEND torvo_sanitizer_flags -fno-omit-frame-pointer -O1 -g1)
    add_compile_options(${torvo_sanitizer_flags})
    add_link_options(${torvo_sanitizer_flags})
endif()

# clang puts its sanitizer runtime into executables only: the bundles take it from the
# process that loads them, which JUCE's -Wl,--no-undefined for a bundle would refuse.
if(torvo_sanitizer_flags AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    cmake_language(DEFER CALL target_link_options Torvo_VST3 PRIVATE -Wl,-z,undefs)
    cmake_language(DEFER CALL target_link_options Torvo_LV2 PRIVATE -Wl,-z,undefs)
endif()
