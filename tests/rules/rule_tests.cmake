# The tests of the class library's GUI-free rules are doctest programs that
# need neither Qt nor a window system, so every system's build can run the same
# rows against its own class library (under Wine, for the Windows build).
#
# Include this file, then call kelvra_rule_tests(<core> <file home>): each test
# links the core (kelvra_core) and, through rules/rule_test_home.cpp, the
# system's file home (kelvra_posix, kelvra_win32_files) for the rows that ask
# the system; no home's windows.
set(KELVRA_RULE_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(KELVRA_RULE_TESTS
  platform/interface/align_test.cpp
  platform/contract/shared_rules_test.cpp
  platform/text/clipboard_text_test.cpp
  platform/interface/error_texts_test.cpp
  platform/files/file_save_rules_test.cpp
  platform/files/file_system_rules_test.cpp
  platform/files/save_in_place_test.cpp
  platform/interface/font_dialog_rules_test.cpp
  platform/interface/shortcuts_test.cpp
  platform/text/editor_model_test.cpp
  platform/text/text_store_test.cpp
  platform/text/text_store_source_test.cpp
  platform/text/ansi_code_pages_test.cpp
  platform/text/page_filling_test.cpp
  platform/text/print_line_breaks_test.cpp
  platform/files/windows_error_codes_test.cpp
  platform/text/text_files_test.cpp
  platform/text/file_block_scan_test.cpp
  platform/text/file_text_source_test.cpp
  platform/text/text_file_opening_test.cpp
  platform/text/text_view_layout_test.cpp
  platform/reader/window_definition_test.cpp)

# Debian's doctest-dev. Its own folder is searched, not its parent, so that a
# cross build does not see this system's C headers.
find_path(KELVRA_DOCTEST_DIR doctest.h PATH_SUFFIXES doctest NO_CMAKE_FIND_ROOT_PATH REQUIRED)

function(kelvra_rule_tests core file_home)
  add_library(kelvra_doctest_main OBJECT ${KELVRA_RULE_TESTS_DIR}/rules/doctest_main.cpp
    ${KELVRA_RULE_TESTS_DIR}/rules/rule_test_home.cpp)
  target_include_directories(kelvra_doctest_main PUBLIC ${KELVRA_DOCTEST_DIR} ${KELVRA_RULE_TESTS_DIR})
  target_link_libraries(kelvra_doctest_main PUBLIC ${core})
  if(WIN32)
    target_link_libraries(kelvra_doctest_main PUBLIC ${KELVRA_WIN32_SYSTEM_LIBRARIES})
    target_link_options(kelvra_doctest_main PUBLIC ${KELVRA_WIN32_LINK_OPTIONS})
  endif()
  foreach(source IN LISTS KELVRA_RULE_TESTS)
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${KELVRA_RULE_TESTS_DIR}/${source})
    target_link_libraries(${name} PRIVATE kelvra_doctest_main ${core} ${file_home})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
