# The user guide (Help/) and the program's icons (Icons/) in the runnable program folder. The
# icons are committed PNGs drawn by icons/make-icons.sh.
file(GLOB rx_help_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Help/*.html
     ${CMAKE_CURRENT_SOURCE_DIR}/Help/*.css)
file(GLOB rx_icon_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icons/*.png)

set(rx_help_and_icons)
foreach(pair IN ITEMS "Help;${rx_help_sources}" "Icons;${rx_icon_sources}")
  list(POP_FRONT pair folder)
  foreach(source ${pair})
    get_filename_component(name ${source} NAME)
    set(target_file ${RX_DIST_DIR}/${folder}/${name})
    add_custom_command(OUTPUT ${target_file}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target_file}
                       DEPENDS ${source})
    list(APPEND rx_help_and_icons ${target_file})
  endforeach()
endforeach()
add_custom_target(rx_help_and_icons ALL DEPENDS ${rx_help_and_icons})
if(TARGET rx07b)
  add_dependencies(rx07b rx_help_and_icons)
endif()
