# rx_include_root(target SCOPE header ...): the target's include root in the build tree, holding a
# link to each header at its path from the source root, so that includes keep that form
# ("model/KeyStore.h"). A library gives only its own root as PUBLIC include directory: a target sees
# its own headers and those of what it links, and an #include across the layering does not compile.
function(rx_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Built anew at each configure, so that a moved or deleted header leaves no stale link behind.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(header ${ARGN})
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(folder ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# rx_glob_library(name DIR dir [QT] LIBS ...): a static library of every .cpp directly in `dir`
# (a folder's files belong to its library without anyone listing them). A project library named in
# LIBS (rx_...) must already be a target: folders are added in dependency order, and a misspelt or
# misplaced dependency stops the configuration instead of being dropped.
function(rx_glob_library name)
  cmake_parse_arguments(L "QT" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h ${L_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(has_cpp FALSE)
  foreach(s ${sources})
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(NOT has_cpp)
    message(FATAL_ERROR "${name}: ${L_DIR} has no sources")
  endif()
  add_library(${name} STATIC ${sources})
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  rx_include_root(${name} PUBLIC ${headers})
  foreach(l ${L_LIBS})
    if(l MATCHES "^rx_" AND NOT TARGET ${l})
      message(FATAL_ERROR "${name}: dependency ${l} is not a target (yet)")
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${L_LIBS} Threads::Threads)
  if(NOT L_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# rx_needs_program_folder(target ...): targets that start the main window load the program
# folder's device-service library, skin, language file and icons, so these are built first.
function(rx_needs_program_folder)
  foreach(target ${ARGN})
    foreach(t korvel skin rx_resources rx_help_and_icons)
      if(TARGET ${t})
        add_dependencies(${target} ${t})
      endif()
    endforeach()
  endforeach()
endfunction()
