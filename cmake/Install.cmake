# Installing into any prefix: programs in bin/, pictconv in libexec/quarnex/
# (quarnex finds it there, see platform/program_files), the sound module in
# <libdir>/quarnex/, the demo disc in
# share/quarnex/, the desktop file, icon, AppStream metainfo and a man page
# for each program; CPack makes a Debian package of it.
include(GNUInstallDirs)

set(QUARNEX_APP_ID io.github.quarnex.Quarnex)
foreach(program quarnex quarnex-cli mkindex desklink)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(TARGETS pictconv RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quarnex)
# The sound output on Qt Multimedia, which quarnex loads when a sound first
# plays (viewers/qt/qt_audio_output.hpp).
if(TARGET quarnex_sound)
  install(TARGETS quarnex_sound LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quarnex)
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo-disc DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnex)

install(FILES data/desktop/${QUARNEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(data/desktop/${QUARNEX_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${QUARNEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${QUARNEX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The program's own artwork, the icon its windows show.
install(FILES src/resources/icons/quarnex.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${QUARNEX_APP_ID}.svg)

# Man pages go compressed, as Debian's policy asks (gzip -9n: no name or
# time in the header, so that the package is the same on every build).
foreach(page quarnex quarnex-cli mkindex pictconv desklink)
  configure_file(data/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  execute_process(COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/man/${page}.1 COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnex)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browse and search the catalog of a shareware CD-ROM")
set(CPACK_PACKAGE_CONTACT "The Quarnex developers <quarnex@users.noreply.github.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies are the shared libraries the programs actually link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY quarnex)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
