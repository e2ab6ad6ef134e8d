# JUCE 7.0.5's VST3 wrapper trusts the sizes in the private part it appends to a
# host state, and a damaged session crashes the host before the plug-in sees the
# state; and it refuses a whole block when a host sends more channels than the
# layout it agreed (Ardour 7.3 does on mono tracks). The framework offers no hook
# before that code, so at configure time this one file is copied into the build
# tree, the patches kept beside this script are applied to the copy in order,
# and the VST3 wrapper target compiles the copy instead of Debian's. Every other
# framework file, including the rest of the wrapper module, stays Debian's;
# nothing is downloaded.
function(k36_use_patched_vst3_wrapper)
    set(patch_files "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-7.0.5-vst3-state-trailer.patch"
                    "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-7.0.5-vst3-agreed-channels.patch")
    get_target_property(module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(client "${module_path}/juce_audio_plugin_client")
    set(original "${client}/VST3/juce_VST3_Wrapper.cpp")
    set(module_source "${client}/juce_audio_plugin_client_VST3.cpp")

    # The copy's relative includes ("../utility/...") are found through Debian's VST3
    # folder (an include folder of the wrapper target below); the copy's own folder
    # has no such neighbour.
    set(work "${CMAKE_BINARY_DIR}/juce-vst3-wrapper")
    set(staging "${work}/staging")
    set(patched "${work}/VST3/juce_VST3_Wrapper.cpp")

    file(REMOVE_RECURSE "${staging}")
    file(MAKE_DIRECTORY "${staging}/VST3" "${work}/VST3")
    file(COPY_FILE "${original}" "${staging}/VST3/juce_VST3_Wrapper.cpp")

    find_program(K36_PATCH_PROGRAM patch)
    if(NOT K36_PATCH_PROGRAM)
        message(FATAL_ERROR "The VST3 wrapper needs the 'patch' program (Debian package patch).")
    endif()

    foreach(patch_file IN LISTS patch_files)
        execute_process(
            COMMAND "${K36_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1 -i "${patch_file}"
            WORKING_DIRECTORY "${staging}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${patch_file} (made for JUCE 7.0.5) does not apply to ${original}; "
                                "this build needs Debian's JUCE 7.0.5:\n${output}")
        endif()
    endforeach()

    # Unchanged bytes keep the object file, so a re-configure rebuilds nothing.
    file(COPY_FILE "${staging}/VST3/juce_VST3_Wrapper.cpp" "${patched}" ONLY_IF_DIFFERENT)
    file(REMOVE_RECURSE "${staging}")
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_files} "${original}")

    # The module's VST3 source only includes the wrapper: the copy takes its place.
    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FIND sources "${module_source}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "juce::juce_audio_plugin_client_VST3 does not build ${module_source}; "
                            "the patched VST3 wrapper cannot take its place")
    endif()

    list(REMOVE_AT sources ${at})
    list(INSERT sources ${at} "${patched}")
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${sources}")
    target_include_directories(juce_audio_plugin_client_VST3 INTERFACE "${client}/VST3")
endfunction()
