# Compiler settings shared by the plug-in, tests, benchmarks and tools.

find_program(K36_CCACHE ccache)
if(K36_CCACHE)
    # juce_core uses __DATE__; the base dir lets checkouts in other folders share the cache.
    set(_k36_launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=time_macros
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${K36_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_k36_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_k36_launcher})
endif()

if(K36_SANITIZE)
    string(REPLACE ";" "," _k36_sanitizers "${K36_SANITIZE}")
    add_compile_options(-fsanitize=${_k36_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${_k36_sanitizers})
endif()

# The fuzz harnesses need every object built with coverage instrumentation.
if(K36_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "K36_BUILD_FUZZERS needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# JUCE's recommended flags plus what gcc 12 needs on top (ListenerList trips a
# false dangling-pointer warning). Call after find_package(JUCE).
function(k36_make_build_flags)
    add_library(k36_build_flags INTERFACE)
    target_link_libraries(k36_build_flags INTERFACE
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
    target_compile_options(k36_build_flags INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
endfunction()
