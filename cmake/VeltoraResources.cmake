# veltora_add_resource_table (<target> FUNCTION <name> [ENTRIES name=path ...] [DEPENDS ...])
# Makes a static library holding the files as byte arrays, found through the function
# `veltora::<name> (int& count)`. Paths may be generated files; DEPENDS names their producers.
function(veltora_add_resource_table target)
  cmake_parse_arguments(ARG "" "FUNCTION" "ENTRIES;DEPENDS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  set(files)
  foreach(entry IN LISTS ARG_ENTRIES)
    string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
    list(APPEND files "${path}")
  endforeach()
  add_custom_command(OUTPUT "${out}"
    COMMAND veltora_embed_resources "${out}" ${ARG_FUNCTION} ${ARG_ENTRIES}
    DEPENDS veltora_embed_resources ${files} ${ARG_DEPENDS}
    COMMENT "Embedding resources for ${target}"
    VERBATIM)
  add_library(${target} STATIC "${out}")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
