# What `cmake --install` puts where (GNUInstallDirs), in two components:
#   client  the client, its desktop entry, its icon in every size and the
#           conf.ini template that a user's first conf.ini is made from;
#   sim     the simulated dispatch server.
# `cpack` (build folder) makes a Debian package of each.
include(GNUInstallDirs)

install(TARGETS quorlen_web RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(TARGETS quorlen_sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sim)
install(FILES ${CMAKE_SOURCE_DIR}/res/quorlen_web.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT client)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/res/images/appicon_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quorlen_web.png COMPONENT client)
endforeach()
# The client finds the template at ../share/quorlen_web/conf.ini from its
# own folder (app/support/filefolders.h).
install(FILES ${CMAKE_SOURCE_DIR}/res/conf.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/quorlen_web COMPONENT client)

set(CPACK_PACKAGE_NAME quorlen-web)
set(CPACK_PACKAGE_VENDOR "Quorlen")
set(CPACK_PACKAGE_CONTACT "Quorlen <support@quorlen.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "商砼车调度管理 - dispatch client for ready-mixed concrete trucks")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL client sim)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries' packages come from dpkg-shlibdeps; what the programs load
# at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME quorlen-web)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION misc)
set(CPACK_COMPONENT_CLIENT_DESCRIPTION
  "The desktop client that dispatchers at a concrete plant use to send trucks to delivery tasks and follow them live.")
# Qt's platform plugins and translations, the WebEngine process and data,
# espeak-ng's voices, a CJK font (sans, and serif for printing 宋体).
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6webenginecore6-bin, libqt6webengine6-data, qt6-translations-l10n, espeak-ng-data, fonts-wqy-zenhei | fonts-noto-cjk, fonts-noto-cjk | fonts-arphic-uming")
set(CPACK_DEBIAN_SIM_PACKAGE_NAME quorlen-web-sim)
set(CPACK_COMPONENT_SIM_DESCRIPTION "A simulated dispatch server on loopback, for trying the client.")
# The pages' scripts, which the server serves from Debian's packages.
set(CPACK_DEBIAN_SIM_PACKAGE_DEPENDS "libjs-leaflet, libjs-chart.js")
# Stripped: the build id and the exported names that a crash report needs
# stay.
set(CPACK_STRIP_FILES ON)
include(CPack)
