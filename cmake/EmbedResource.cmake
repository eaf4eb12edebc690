# kelvra_embed_resources(<out-var> NAME file [NAME file ...])
# Turns each file into a named byte resource, compiled into one generated source
# that registers the resources with the platform at start-up (see
# src/platform/interface/resources.h). The source is regenerated whenever a file changes.
function(kelvra_embed_resources out_var)
  set(args ${ARGN})
  set(out "${CMAKE_BINARY_DIR}/generated/${out_var}.cpp")
  set(depends "")
  set(pairs "")
  while(args)
    list(POP_FRONT args name file)
    get_filename_component(abs "${file}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
    list(APPEND depends "${abs}")
    list(APPEND pairs "${name}=${abs}")
  endwhile()
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DSYMBOL=${out_var}" "-DPAIRS=${pairs_arg}"
            -P "${CMAKE_SOURCE_DIR}/cmake/GenerateResources.cmake"
    DEPENDS ${depends} "${CMAKE_SOURCE_DIR}/cmake/GenerateResources.cmake"
    COMMENT "Embedding resources ${out_var}"
    VERBATIM)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
