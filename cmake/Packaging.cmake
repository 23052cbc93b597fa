# Install rules for both programs, the desktop entry, the icons and the AppStream
# metainfo, and a Debian package through CPack (cpack -G DEB in the build folder).
include(GNUInstallDirs)

# Where the project's pages and the README's screenshots are published.
set(HARVINA_HOMEPAGE "https://harvina.localhost" CACHE STRING "The project's home page, for the AppStream metainfo")
set(HARVINA_APPSTREAM_ID localhost.harvina.Harvina)

foreach(program harvina harvina-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(TARGET harvina)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/harvina.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/harvina.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size ${HARVINA_ICON_SIZES})
    install(FILES ${HARVINA_ICON_ROOT}/${size}x${size}/apps/harvina.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  set(metainfo ${CMAKE_BINARY_DIR}/${HARVINA_APPSTREAM_ID}.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/harvina.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(CPACK_PACKAGE_NAME harvina)
set(CPACK_PACKAGE_VENDOR "Harvina developers")
set(CPACK_PACKAGE_CONTACT "Harvina developers <harvina@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Harvests domain names from web pages (desktop program and CLI)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the programs link decide the dependencies (dpkg-shlibdeps);
# what the window loads at run time besides them is named here: Qt's Chinese
# texts and a font with Chinese characters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET harvina)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qt6-translations-l10n, fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk")
endif()
include(CPack)
