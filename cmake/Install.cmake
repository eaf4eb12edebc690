# What `cmake --install` puts on a Linux desktop, and the Debian package that
# CPack makes of it (`cpack -G DEB` in the build folder; scripts/package).
#
#   bin/kelvra
#   share/applications/io.github.kelvra.Kelvra.desktop
#   share/icons/hicolor/SIZExSIZE/apps/io.github.kelvra.Kelvra.png  (16 ... 256)
#   share/icons/hicolor/scalable/apps/io.github.kelvra.Kelvra.svg
#   share/metainfo/io.github.kelvra.Kelvra.metainfo.xml
#   share/man/man1/kelvra.1.gz
#   share/doc/kelvra/copyright, share/doc/kelvra/changelog.gz
include(GNUInstallDirs)

set(KELVRA_APP_ID io.github.kelvra.Kelvra)
set(KELVRA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KELVRA_ICON_SIZES 16 32 48 64 128 256)

# The theme's PNG icons are the pictures of the program's icon, kelvra.ico,
# written out by a small Qt tool; the icon holds the 16-pixel picture and the
# renders of the large drawing (scripts/make-icon.py), and the scalable icon
# is that drawing itself.
add_executable(kelvra_icon_sizes ${KELVRA_PACKAGING_DIR}/icon_sizes.cpp)
target_link_libraries(kelvra_icon_sizes PRIVATE Qt6::Gui)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_outputs)
foreach(size IN LISTS KELVRA_ICON_SIZES)
  list(APPEND icon_outputs ${icon_dir}/${size}x${size}/${KELVRA_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_outputs}
  COMMAND kelvra_icon_sizes ${CMAKE_SOURCE_DIR}/src/app/kelvra.ico ${icon_dir} ${KELVRA_APP_ID} ${KELVRA_ICON_SIZES}
  DEPENDS kelvra_icon_sizes ${CMAKE_SOURCE_DIR}/src/app/kelvra.ico
  COMMENT "Writing the theme icons from kelvra.ico"
  VERBATIM)

# Debian wants the manual page and the changelog compressed at the highest
# level and without a time stamp (-n), so that the package is reproducible.
set(doc_dir ${CMAKE_BINARY_DIR}/packaging)
set(compressed ${doc_dir}/kelvra.1.gz ${doc_dir}/changelog.gz)
add_custom_command(
  OUTPUT ${compressed}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_dir}
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${KELVRA_PACKAGING_DIR}/kelvra.1 ${doc_dir}/kelvra.1.gz
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${KELVRA_PACKAGING_DIR}/changelog ${doc_dir}/changelog.gz
  DEPENDS ${KELVRA_PACKAGING_DIR}/kelvra.1 ${KELVRA_PACKAGING_DIR}/changelog
  VERBATIM)

add_custom_target(kelvra_desktop_files ALL DEPENDS ${icon_outputs} ${compressed})

install(TARGETS kelvra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's notes of its own version (.comment) are no part of the
# installed program; Debian's packaging tools drop them too.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelvra\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${KELVRA_PACKAGING_DIR}/${KELVRA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KELVRA_PACKAGING_DIR}/${KELVRA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS KELVRA_ICON_SIZES)
  install(FILES ${icon_dir}/${size}x${size}/${KELVRA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KELVRA_PACKAGING_DIR}/${KELVRA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${doc_dir}/kelvra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KELVRA_PACKAGING_DIR}/copyright ${doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvra)

# The Debian package. Its dependencies are read from the binary by
# dpkg-shlibdeps; the binary is stripped as it goes in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvra)
set(CPACK_PACKAGE_VENDOR "The Kelvra developers")
set(CPACK_PACKAGE_CONTACT "The Kelvra developers <developers@kelvra.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small single-window plain-text editor")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kelvra edits one plain text file at a time in a single window, with a\n"
  "file selector of drives, directories, files and file types beside the\n"
  "editor. Files are read and saved whole, with CR LF line breaks, and\n"
  "lines are shown centred. It cuts, copies and pastes through the\n"
  "clipboard, prints on the default printer, and keeps no settings.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The narrow face that stands in for the classic dialog font where it is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-extra)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
