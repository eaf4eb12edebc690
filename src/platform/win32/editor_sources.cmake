# The Windows editor: the text view on GDI over the shared layout, the
# clipboard, TRichEdit and the font dialog. Included by CMakeLists.txt here.
set(KELVRA_WIN32_EDITOR_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/clipboard_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_view_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_view_shaping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_view_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rich_edit_win32.cpp
  ${CMAKE_CURRENT_LIST_DIR}/font_dialog_win32.cpp)
