# Installing the game like a desktop program, and its Debian package (cpack -G DEB): the game as
# bin/nightcamp, the files it reads under share/nightcamp, a launcher entry, an icon and a man
# page. The binary finds share/nightcamp from its own place, so the install can be moved whole.

# The build tree lays out share/nightcamp beside the game's folder just as an install does, so
# the binary finds its files the same way in both. A link keeps edits of config/ live.
get_target_property(game_dir game RUNTIME_OUTPUT_DIRECTORY)
if(NOT game_dir)
  message(FATAL_ERROR "the game's files are laid out beside its folder: give the game target a "
                      "RUNTIME_OUTPUT_DIRECTORY")
endif()
cmake_path(SET game_files NORMALIZE "${game_dir}/../share/nightcamp")
file(MAKE_DIRECTORY ${game_files})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/config ${game_files}/config SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content/levels ${game_files}/levels SYMBOLIC)

# The icon, drawn by a small program of ours as SVG and as PNGs of the usual launcher sizes.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICON_STB REQUIRED IMPORTED_TARGET stb)
add_executable(draw_icon ${CMAKE_SOURCE_DIR}/packaging/draw_icon.cpp)
target_link_libraries(draw_icon PRIVATE PkgConfig::ICON_STB)
set(icon_dir ${CMAKE_BINARY_DIR}/packaging/icon)
set(icon_sizes 64 128 256)
set(icon_files ${icon_dir}/nightcamp.svg)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${icon_dir}/nightcamp-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
                   COMMAND draw_icon ${icon_dir}
                   DEPENDS draw_icon
                   COMMENT "Drawing the launcher icon")

# The man page, whose options are the game's own --help (the window binary's, where the window
# is a binary of its own: it has the window's flags too).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_page ${CMAKE_BINARY_DIR}/packaging/nightcamp.6.gz)
set(help_program game)
if(TARGET game_window)
  set(help_program game_window)
endif()
add_custom_command(OUTPUT ${man_page}
                   COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:${help_program}>
                           -DTEMPLATE=${CMAKE_SOURCE_DIR}/packaging/nightcamp.6.in
                           -DOUTPUT=${man_page} -DVERSION=${PROJECT_VERSION}
                           -DGZIP=${GZIP_PROGRAM} -P ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake
                   DEPENDS ${help_program} ${CMAKE_SOURCE_DIR}/packaging/nightcamp.6.in
                           ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake
                   COMMENT "Writing the man page")
add_custom_target(desktop_files ALL DEPENDS ${icon_files} ${man_page})

# Plain bin/ and share/ (not the GNU variables): the binary looks for ../share/nightcamp.
install(PROGRAMS $<TARGET_FILE:game> DESTINATION bin RENAME nightcamp)
# The game starts its window binary from beside itself, named after it with "-window".
if(TARGET game_window)
  install(PROGRAMS $<TARGET_FILE:game_window> DESTINATION bin RENAME nightcamp-window)
endif()
# Renamed programs are installed as plain files, which `--strip` and the package's stripping
# pass over; strip them here when asked, as either does for targets.
install(CODE "set(nightcamp_strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program nightcamp nightcamp-window)
      set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}")
      if(EXISTS "${path}")
        execute_process(COMMAND "${nightcamp_strip}" "${path}" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]])
install(DIRECTORY ${CMAKE_SOURCE_DIR}/config/ DESTINATION share/nightcamp/config)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/levels/ DESTINATION share/nightcamp/levels)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/nightcamp.desktop DESTINATION share/applications)
install(FILES ${icon_dir}/nightcamp.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size ${icon_sizes})
  install(FILES ${icon_dir}/nightcamp-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME nightcamp.png)
endforeach()
install(FILES ${man_page} DESTINATION share/man/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nightcamp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Night Camp developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first-person survival game of night missions")
# Debian's Description: the summary on its first line, then this.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Ten levels of missions driven by trigger zones, played with a fire-wood torch, a\n"
       "flashlight whose battery runs down, night vision and a minimap; a shop, characters to\n"
       "buy and progress kept between runs. With --headless --autoplay the game plays itself.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Night Camp developers <nightcamp@invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Players get the binaries without symbol tables, as Debian's own packages ship them.
set(CPACK_STRIP_FILES ON)
# The libraries the binary links come from dpkg-shlibdeps. SDL opens libGL at run time, which no
# link shows, and the window's text is drawn in a DejaVu font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(NIGHTCAMP_WINDOW)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, fonts-dejavu-core")
endif()
include(CPack)

# Installing into a prefix, moving it and playing from there; building the package and reading
# its control file and file list.
add_test(NAME packaging.install
         COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/install_test.sh ${CMAKE_COMMAND}
                 ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
if(NIGHTCAMP_WINDOW)
  add_test(NAME packaging.install_window
           COMMAND ${CMAKE_SOURCE_DIR}/tests/platform/backend/window/run_under_xvfb.sh
                   ${CMAKE_SOURCE_DIR}/tests/packaging/install_test.sh ${CMAKE_COMMAND}
                   ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} window)
  set_tests_properties(packaging.install_window PROPERTIES SKIP_RETURN_CODE 77)
endif()
# The package is the desktop game's, so only a build with the window makes one worth checking.
if(NIGHTCAMP_WINDOW)
  add_test(NAME packaging.deb
           COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/deb_test.sh ${CMAKE_CPACK_COMMAND}
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
endif()
