# Both Veltora modules (Linux and Windows) compile JUCE's VST3 client from a patched copy of its one
# source file, juce_VST3_Wrapper.cpp; cmake/patches/juce_VST3_Wrapper.patch says what it mends and why.
# At configure time the patch is applied to JUCE's file with the output written into the build folder
# (JUCE's own file stays untouched), and the copy replaces the client's source in the
# juce_audio_plugin_client_VST3 target. The copy is rewritten only when its text changes, so a
# reconfigure does not recompile it. Include before juce_add_plugin.

find_program(VELTORA_PATCH_PROGRAM patch)
if(NOT VELTORA_PATCH_PROGRAM)
  message(FATAL_ERROR "The 'patch' program is needed to build JUCE's VST3 client (apt-get install patch)")
endif()

get_target_property(veltora_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(veltora_vst3_original "${veltora_juce_modules}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
set(veltora_vst3_client "${veltora_juce_modules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set(veltora_vst3_patch "${PROJECT_SOURCE_DIR}/cmake/patches/juce_VST3_Wrapper.patch")
set(veltora_vst3_staged "${CMAKE_BINARY_DIR}/juce-patched/staged/juce_VST3_Wrapper.cpp")
set(VELTORA_VST3_WRAPPER "${CMAKE_BINARY_DIR}/juce-patched/juce_VST3_Wrapper.cpp")

file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/juce-patched/staged")
file(REMOVE "${veltora_vst3_staged}")
execute_process(
  COMMAND "${VELTORA_PATCH_PROGRAM}" --batch --silent --no-backup-if-mismatch --reject-file=-
          --output=${veltora_vst3_staged} --input=${veltora_vst3_patch} "${veltora_vst3_original}"
  RESULT_VARIABLE veltora_patch_result
  OUTPUT_VARIABLE veltora_patch_output
  ERROR_VARIABLE veltora_patch_output)
if(NOT veltora_patch_result EQUAL 0 OR NOT EXISTS "${veltora_vst3_staged}")
  message(FATAL_ERROR "cmake/patches/juce_VST3_Wrapper.patch does not apply to ${veltora_vst3_original} "
                      "(JUCE ${JUCE_VERSION}):\n${veltora_patch_output}")
endif()
configure_file("${veltora_vst3_staged}" "${VELTORA_VST3_WRAPPER}" COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${veltora_vst3_patch}" "${veltora_vst3_original}")

# JUCE's client source only includes the wrapper; the copy takes its place. The wrapper's own
# relative includes ("../utility/...") resolve against JUCE's folder through an include directory.
get_target_property(veltora_vst3_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND veltora_vst3_sources "${veltora_vst3_client}" veltora_vst3_index)
if(veltora_vst3_index EQUAL -1)
  message(FATAL_ERROR "juce_audio_plugin_client_VST3 does not compile ${veltora_vst3_client}: "
                      "cannot put the patched VST3 client in its place")
endif()
list(REMOVE_AT veltora_vst3_sources ${veltora_vst3_index})
list(APPEND veltora_vst3_sources "${VELTORA_VST3_WRAPPER}")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${veltora_vst3_sources})
set_source_files_properties("${VELTORA_VST3_WRAPPER}" PROPERTIES
  INCLUDE_DIRECTORIES "${veltora_juce_modules}/juce_audio_plugin_client/VST3")
