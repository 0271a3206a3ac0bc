# What `cmake --install` puts under the prefix: the two programs in bin/, the
# pictures, sounds, templates and sample data the program looks for in
# share/bellwick (beside bin/, see Utils::GetAppResourcesFolder), and the
# desktop entry, icons, MIME type and AppStream metadata that bring Bellwick
# into the desktop's application menu.
include(GNUInstallDirs)

install(TARGETS Bellwick RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET BellwickSync)
  install(TARGETS BellwickSync RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(bw_res ${CMAKE_SOURCE_DIR}/resources)
install(DIRECTORY ${bw_res}/Normal ${bw_res}/@2x ${bw_res}/sounds ${bw_res}/HTML "${bw_res}/Invoice Templates"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bellwick)
install(FILES "${bw_res}/Bellwick Data Sample.bwd" DESTINATION ${CMAKE_INSTALL_DATADIR}/bellwick)

install(FILES ${bw_res}/org.example.Bellwick.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${bw_res}/org.example.Bellwick.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${bw_res}/bellwick-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME org.example.Bellwick.xml)
install(DIRECTORY ${bw_res}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
