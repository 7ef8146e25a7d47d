# Installation rules and the Debian package (CPack DEB).
#
# Installed layout (prefix /usr for the package):
#   <prefix>/bin/vezerlopult, vezerlopult-admin
#   <prefix>/share/vezerlopult/templates/*.lrf, picklists/*.txt   (the program's read-only files)
#   <prefix>/share/applications/vezerlopult.desktop, icons/hicolor/<size>/apps/vezerlopult.png|svg
#   <prefix>/share/man/man1/*.1.gz, doc/vezerlopult/copyright, changelog.gz
#   /etc/vezerlopult/config.ini, site.ini                          (conffiles; <prefix>/etc/... unless the
#                                                                   prefix is a .../usr, as the program looks)
# The program works out the same places from where its executable stands (app/settings.h).
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(VP_DEB_VERSION ${PROJECT_VERSION})
set(VP_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VP_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
# cpack installs what is already built; it never builds the whole tree (tests, benchmarks) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The icon at the theme's usual sizes, rendered from the program's own SVG; the man pages, changelog
# compressed as Debian wants them (gzip -9n: no name, no time stamp).
add_executable(vp_render_icon ${VP_PKG_DIR}/render_icon.cpp)
target_link_libraries(vp_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(vp_render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VP_PKG_OUT}/tools)
set(VP_ICON_SIZES 16 22 24 32 48 64 128 256)
set(vp_pkg_outputs)
foreach(s ${VP_ICON_SIZES})
  set(png ${VP_PKG_OUT}/icons/${s}x${s}/vezerlopult.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VP_PKG_OUT}/icons/${s}x${s}
    COMMAND vp_render_icon ${CMAKE_SOURCE_DIR}/resources/icons/app.svg ${s} ${png}
    DEPENDS vp_render_icon ${CMAKE_SOURCE_DIR}/resources/icons/app.svg VERBATIM)
  list(APPEND vp_pkg_outputs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/app.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME vezerlopult.svg)

configure_file(${VP_PKG_DIR}/changelog.in ${VP_PKG_OUT}/changelog @ONLY)
foreach(f man/vezerlopult.1 man/vezerlopult-admin.1 changelog)
  get_filename_component(n ${f} NAME)
  if(f STREQUAL "changelog")
    set(in ${VP_PKG_OUT}/changelog)
  else()
    set(in ${VP_PKG_DIR}/${f})
  endif()
  add_custom_command(OUTPUT ${VP_PKG_OUT}/${n}.gz
    COMMAND gzip -9n -c ${in} > ${VP_PKG_OUT}/${n}.gz
    DEPENDS ${in})
  list(APPEND vp_pkg_outputs ${VP_PKG_OUT}/${n}.gz)
endforeach()
add_custom_target(vp_package_files ALL DEPENDS ${vp_pkg_outputs})

install(TARGETS vezerlopult vezerlopult-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The programs' relocations are resolved at start and then read-only (full RELRO).
foreach(t vezerlopult vezerlopult-admin)
  target_link_options(${t} PRIVATE LINKER:-z,relro,-z,now)
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/templates/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vezerlopult/templates
        FILES_MATCHING PATTERN "*.lrf")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/picklists/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vezerlopult/picklists
        FILES_MATCHING PATTERN "*.txt")
install(FILES ${VP_PKG_DIR}/vezerlopult.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VP_PKG_OUT}/vezerlopult.1.gz ${VP_PKG_OUT}/vezerlopult-admin.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VP_PKG_DIR}/copyright ${VP_PKG_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vezerlopult)
# The settings: /etc for a .../usr prefix, <prefix>/etc otherwise, decided when installing (cpack installs
# with its own prefix).
install(CODE "set(VP_PKG_DIR \"${VP_PKG_DIR}\")")
install(CODE [[
  if(CMAKE_INSTALL_PREFIX MATCHES "/usr$")
    string(REGEX REPLACE "/usr$" "" vp_base "${CMAKE_INSTALL_PREFIX}")
  else()
    set(vp_base "${CMAKE_INSTALL_PREFIX}")
  endif()
  file(INSTALL DESTINATION "${vp_base}/etc/vezerlopult" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       FILES "${VP_PKG_DIR}/config.ini" "${VP_PKG_DIR}/site.ini")
]])

# --- the Debian package ----------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vezerlopult)
set(CPACK_PACKAGE_VERSION ${VP_DEB_VERSION})
set(CPACK_PACKAGE_VENDOR "Mirtavo Kft.")
set(CPACK_PACKAGE_CONTACT "Mirtavo Kft. <it@mirtavo.hu>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control panel of the Mirtavo pig slaughterhouse")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Records of the plant on its shared MariaDB database: livestock intake, the
slaughter ledger, hygiene gate logs, by-product papers, casing containers with
QR labels, maintenance tickets and a small messenger. Every screen and printed
page is in Hungarian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries come from the binaries themselves (dpkg-shlibdeps). Listed here only what the program loads
# or runs without linking it: the Qt MySQL driver plugin (the database connection), the Liberation fonts
# (printed pages name Arial; the layouts are measured with its metric twin), adduser (the maintainer script
# makes the vezerlopult group).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, fonts-liberation, adduser")
# Hungarian texts in Qt's own dialogs; pkexec installs an update from the update screen (without it the
# screen tells the user the command to run).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${VP_PKG_DIR}/debian/conffiles ${VP_PKG_DIR}/debian/postinst
    ${VP_PKG_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
