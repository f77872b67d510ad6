# What `cmake --install` puts under the prefix:
#   lib/rx07b/            the program folder, laid out as build/dist (the program finds its library,
#                         skin, language file, guide and icons beside its own executable)
#   bin/rx07b, bin/rx07b-tool  links into the program folder; both resolve their folder through
#                         /proc/self/exe, so starting them through a link finds the real folder
#   lib/udev/rules.d/     the rule that lets the logged-in user open the keyboard
#   share/applications/   the menu entry; share/icons/hicolor/ its icon at every size
#   share/rx07b/          the autostart entry, for /etc/xdg/autostart when every login should start it
set(RX_INSTALL_PROGRAM_DIR lib/rx07b)
set(RX_INSTALL_UDEV_RULES_DIR lib/udev/rules.d)
set(RX_ICON_SIZES 16 22 32 48 64 128 256)

install(TARGETS rx07b rx07b-tool RUNTIME DESTINATION ${RX_INSTALL_PROGRAM_DIR})
install(TARGETS korvel LIBRARY DESTINATION ${RX_INSTALL_PROGRAM_DIR} NAMELINK_SKIP)
# Skins/ and the colour file are generated at build time, Help/ and Icons/ copied there: the
# program folder is installed from what the build put into dist.
install(DIRECTORY ${RX_DIST_DIR}/Skins ${RX_DIST_DIR}/Help ${RX_DIST_DIR}/Icons
        DESTINATION ${RX_INSTALL_PROGRAM_DIR})
install(FILES ${RX_DIST_DIR}/Lang0409.ini DESTINATION ${RX_INSTALL_PROGRAM_DIR})

# Relative links, so the installed tree works under any prefix and inside a package.
set(rx_launcher_dir ${CMAKE_BINARY_DIR}/launchers)
file(MAKE_DIRECTORY ${rx_launcher_dir})
foreach(program rx07b rx07b-tool)
  file(CREATE_LINK ../${RX_INSTALL_PROGRAM_DIR}/${program} ${rx_launcher_dir}/${program} SYMBOLIC)
  install(FILES ${rx_launcher_dir}/${program} DESTINATION bin)
endforeach()

set(rx_linux_dir ${CMAKE_SOURCE_DIR}/resources/linux)
install(FILES ${rx_linux_dir}/70-rx07b.rules DESTINATION ${RX_INSTALL_UDEV_RULES_DIR})
install(FILES ${rx_linux_dir}/rx07b.desktop DESTINATION share/applications)
install(FILES ${rx_linux_dir}/rx07b-autostart.desktop DESTINATION share/rx07b)
foreach(size ${RX_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/icon-141-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME rx07b.png)
endforeach()
