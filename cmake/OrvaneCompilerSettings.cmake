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

function(orvane_apply_sanitizer)
    if(ORVANE_SANITIZER STREQUAL "")
        return()
    elseif(ORVANE_SANITIZER STREQUAL "address")
        set(flags -fsanitize=address -fno-omit-frame-pointer)
    elseif(ORVANE_SANITIZER STREQUAL "undefined")
        set(flags -fsanitize=undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    elseif(ORVANE_SANITIZER STREQUAL "thread")
        set(flags -fsanitize=thread)
    else()
        message(FATAL_ERROR "ORVANE_SANITIZER must be empty, address, undefined or thread")
    endif()
    add_compile_options(${flags})
    add_link_options(${flags})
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

# JUCE 7.0.5 writes the scale points of discrete parameters as normalised values although the
# port's minimum and maximum are plain values; rewrite them once its manifest helper has run.
function(orvane_fix_lv2_description lv2_target)
    add_dependencies(${lv2_target} orvane_lv2_description_fix)
    add_custom_command(TARGET ${lv2_target} POST_BUILD
        COMMAND orvane_lv2_description_fix "$<TARGET_FILE_DIR:${lv2_target}>/dsp.ttl"
        VERBATIM)
endfunction()
