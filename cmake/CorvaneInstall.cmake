# What "cmake --install" puts in place, so that the console can be packaged:
# the program, its launcher entry and its icon. The map pages' scripts are
# compiled in; Leaflet (libjs-leaflet) and Wine's Tahoma (fonts-wine) are read
# from their packages' folders, which a package of the console depends on.
include(GNUInstallDirs)

install(TARGETS corvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/corvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/corvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
