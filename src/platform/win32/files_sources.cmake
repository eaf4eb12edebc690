# The Windows implementation's files, drives and folders, file dialogs and
# printing; included by this folder's CMakeLists.txt.
set(KELVRA_WIN32_FILES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dialogs_file_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_code_page_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_directory_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_io_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filectrl_pictures_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filectrl_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_win32.cpp
)
