# Compiler settings shared by every Orvane target.

# Warnings are errors in our own sources only; JUCE's module sources compile into the same
# library and keep the framework's own warning level.
function(orvane_enable_warnings)
    set(flags -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
              -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
              -Wdouble-promotion -Wformat=2 -Werror)
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.cpp$")
            set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS ${flags})
        endif()
    endforeach()
endfunction()

# ORVANE_SANITIZER is a list of address, undefined and thread; ORVANE_FUZZING adds libFuzzer's
# coverage instrumentation to everything so the fuzz targets can be built (clang only).
function(orvane_apply_sanitizer)
    set(flags "")
    foreach(sanitizer IN LISTS ORVANE_SANITIZER)
        if(sanitizer STREQUAL "address")
            list(APPEND flags -fsanitize=address)
        elseif(sanitizer STREQUAL "undefined")
            # Recoverable, so that tests/sanitizers/ubsan.supp can name framework code; the test
            # command sets halt_on_error, so any other report still stops the run.
            list(APPEND flags -fsanitize=undefined -fsanitize-recover=undefined)
        elseif(sanitizer STREQUAL "thread")
            list(APPEND flags -fsanitize=thread)
        else()
            message(FATAL_ERROR "ORVANE_SANITIZER takes address, undefined and thread, not ${sanitizer}")
        endif()
    endforeach()
    if(ORVANE_FUZZING)
        if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            message(FATAL_ERROR "ORVANE_FUZZING needs clang")
        endif()
        list(APPEND flags -fsanitize=fuzzer-no-link)
    endif()
    if(flags)
        add_compile_options(${flags} -fno-omit-frame-pointer -g)
        add_link_options(${flags})
    endif()
endfunction()

# Tests, benchmarks and tools link the plug-in's library and compile against the same JUCE
# headers and definitions, the way JUCE's own format wrappers do.
function(orvane_link_plugin_library target)
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Orvane,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:Orvane,COMPILE_DEFINITIONS>)
    target_link_libraries(${target} PRIVATE Orvane)
endfunction()

# JUCE 7.0.5's description of an LV2 bundle lacks units, value types, maintainer details and the
# factory presets, and has entries that fail validation; complete it once its manifest helper has run.
function(orvane_fix_lv2_description lv2_target)
    add_dependencies(${lv2_target} orvane_lv2_description_fix)
    add_custom_command(TARGET ${lv2_target} POST_BUILD
        COMMAND orvane_lv2_description_fix "$<TARGET_FILE_DIR:${lv2_target}>"
        VERBATIM)
endfunction()
