# Programs that run during the build (resource embedding, generators) must run on the BUILD machine.
# A native build compiles them and records where they are in <build>/VeltoraHostTools.cmake; a cross
# build (VELTORA_HOST_TOOLS=<that file>) compiles none of them and imports each one from that file
# under the same target name, so `COMMAND <tool>` and `DEPENDS <tool>` read the same in both builds.
#
#   veltora_add_build_tool (<name> SOURCES <files...> [LINK <libraries...>])

set(VELTORA_HOST_TOOLS "" CACHE FILEPATH
    "Cross builds: the VeltoraHostTools.cmake file of a native build whose tools run here")

if(CMAKE_CROSSCOMPILING AND NOT VELTORA_HOST_TOOLS)
  message(FATAL_ERROR "A cross build runs the build tools of a native build: "
                      "pass -DVELTORA_HOST_TOOLS=<native build>/VeltoraHostTools.cmake")
endif()
if(VELTORA_HOST_TOOLS)
  if(NOT EXISTS "${VELTORA_HOST_TOOLS}")
    message(FATAL_ERROR "VELTORA_HOST_TOOLS: ${VELTORA_HOST_TOOLS} does not exist (build the native tree first)")
  endif()
  include("${VELTORA_HOST_TOOLS}")
endif()

function(veltora_add_build_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  if(VELTORA_HOST_TOOLS)
    if(NOT DEFINED VELTORA_HOST_TOOL_${name})
      message(FATAL_ERROR "${VELTORA_HOST_TOOLS} names no build tool '${name}': rebuild the native tree")
    endif()
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${VELTORA_HOST_TOOL_${name}}")
  else()
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_LINK)
      target_link_libraries(${name} PRIVATE ${ARG_LINK})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY VELTORA_BUILD_TOOLS ${name})
endfunction()

# Call once, after every tool is added: writes the file a cross build imports the tools from.
function(veltora_export_build_tools)
  if(VELTORA_HOST_TOOLS)
    return()
  endif()
  get_property(tools GLOBAL PROPERTY VELTORA_BUILD_TOOLS)
  set(content "# Generated: the build tools of this native build, for cross builds to run.\n")
  foreach(tool IN LISTS tools)
    string(APPEND content "set(VELTORA_HOST_TOOL_${tool} \"$<TARGET_FILE:${tool}>\")\n")
  endforeach()
  # and the factory content they write, which the cross-built tests read
  if(DEFINED VELTORA_FACTORY_CONTENT_DIR)
    string(APPEND content "set(VELTORA_HOST_FACTORY_CONTENT_DIR \"${VELTORA_FACTORY_CONTENT_DIR}\")\n")
  endif()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/VeltoraHostTools.cmake" CONTENT "${content}")
endfunction()
