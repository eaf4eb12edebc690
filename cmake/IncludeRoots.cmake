# Each library's include path holds only the layers it may use. Includes name
# a layer's folder ("platform/text/text_store.h"), so a library's include path
# is a folder of the build that holds links to just those folders of src/: the
# core's has platform/, the program's own code platform/ and app/. An include
# of a layer outside that list does not compile; scripts/check-includes refuses
# the finer cases (one system's home reaching into another's, the program's
# code reaching into a home).
# kelvra_include_root(<variable> <name> <folder of src>...)
function(kelvra_include_root variable name)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src)
  cmake_path(NORMAL_PATH source)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_SYMLINK ${root}/${folder})
      file(CREATE_LINK ${source}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(${variable} ${root} PARENT_SCOPE)
endfunction()
