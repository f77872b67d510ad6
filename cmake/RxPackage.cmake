# The Debian package: `cpack -G DEB` in the build folder packs what `cmake --install` installs
# under /usr. Library dependencies are found by dpkg-shlibdeps (dpkg-dev); the maintainer scripts
# make udev apply the keyboard rule once it is installed or removed.
set(CPACK_PACKAGE_NAME rx07b)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration program of the RX07B RGB gaming keyboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Lives in the notification area and configures the keys, macros, lighting and\n"
       "on-board profiles of the RX07B keyboard over USB. Includes rx07b-tool for\n"
       "profile files and keyboard memory from the command line, and the udev rule\n"
       "that gives the logged-in user access to the keyboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "RX07B developers <rx07b@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(rx_deb_dir ${CMAKE_BINARY_DIR}/deb)
foreach(script postinst postrm)
  set(RX_SCRIPT ${script})
  if(script STREQUAL postinst)
    set(RX_RULE_CHANGE installed)
  else()
    set(RX_RULE_CHANGE removed)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/resources/linux/deb/udev-reload.in ${rx_deb_dir}/${script}
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${rx_deb_dir}/postinst ${rx_deb_dir}/postrm)

set(CPACK_GENERATOR DEB)
include(CPack)
