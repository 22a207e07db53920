# Installing the game like any desktop program, `cmake --install BUILD [--prefix DIR]`:
#   bin/stitchwell                             finds its data in ../share/stitchwell (games/ in
#                                              the Debian package)
#   share/stitchwell/                          scenes/, prefabs/, art/, anim/, audio/, fonts/, ...
#   share/applications/ID.desktop              the menu entry
#   share/icons/hicolor/NxN/apps/ID.png        the icon, made from the game's own picture
#   share/icons/hicolor/scalable/apps/ID.svg
#   share/metainfo/ID.metainfo.xml             what software centres show
#   share/man/man6/stitchwell.6.gz
#   share/doc/stitchwell/                      copyright, changelog
# and the same as a Debian package (cpack -G DEB, or scripts/package.sh), which takes the fonts
# from fonts-dejavu-core instead of a copy of its own.
include(GNUInstallDirs)
set(SW_APP_ID org.stitchwell.Stitchwell)
set(SW_HOMEPAGE "https://stitchwell.example" CACHE STRING
    "Where the game is published: the metainfo's homepage, with its screenshots under /screenshots")
set(SW_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(SW_DESKTOP ${PROJECT_SOURCE_DIR}/app/desktop)
set(SW_FONT_DIR /usr/share/fonts/truetype/dejavu)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_list)
foreach(size ${SW_ICON_SIZES})
    list(APPEND icon_list ${SW_APP_ID}-${size}.png:${size})
endforeach()
sw_icons(desktop-icons ${icon_dir} ${icon_list})

configure_file(${SW_DESKTOP}/${SW_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/${SW_APP_ID}.metainfo.xml @ONLY)

# Notes for the people who draw and animate stay in the source tree.
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stitchwell COMPONENT game
        PATTERN "*.md" EXCLUDE)
install(FILES ${SW_FONT_DIR}/DejaVuSans.ttf ${SW_FONT_DIR}/DejaVuSans-Bold.ttf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/stitchwell/fonts COMPONENT font)
foreach(size ${SW_ICON_SIZES})
    install(FILES ${icon_dir}/${SW_APP_ID}-${size}.png RENAME ${SW_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
install(FILES ${SW_ICON_PICTURE} RENAME ${SW_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)
install(FILES ${CMAKE_BINARY_DIR}/${SW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)

# The program with its menu entry, which names it by its full path: known only when installing
# (`cmake --install --prefix` may choose another prefix than the build's), and so the entry
# works where PREFIX/bin is not on the desktop's PATH (~/.local/bin). A plain install puts it
# in bin/; the Debian package, as its policy has it for games, in games/.
function(sw_install_program component bindir)
    set(gen ${CMAKE_BINARY_DIR}/installed/${component})
    install(TARGETS stitchwell RUNTIME DESTINATION ${bindir} COMPONENT ${component} ${ARGN})
    install(CODE "
        set(SW_BINDIR \"${bindir}\")
        set(SW_TEMPLATE \"${SW_DESKTOP}/${SW_APP_ID}.desktop.in\")
        set(SW_OUT \"${gen}/${SW_APP_ID}.desktop\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/DesktopEntry.cmake\")
    " COMPONENT ${component} ${ARGN})
    install(FILES ${gen}/${SW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
            COMPONENT ${component} ${ARGN})
endfunction()
sw_install_program(program ${CMAKE_INSTALL_BINDIR})
sw_install_program(deb-program games EXCLUDE_FROM_ALL)

# The manual names the data folder, and the changelog goes compressed as Debian has it.
set(installed ${CMAKE_BINARY_DIR}/installed)
install(CODE "
    set(SW_DATA_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/stitchwell\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${SW_DESKTOP}/stitchwell.6\" \"${installed}/stitchwell.6\" @ONLY)
    configure_file(\"${SW_DESKTOP}/changelog\" \"${installed}/changelog\" COPYONLY)
    foreach(page stitchwell.6 changelog)
        execute_process(COMMAND gzip -9nf \"${installed}/\${page}\" RESULT_VARIABLE rc)
        if(rc)
            message(FATAL_ERROR \"gzip \${page}: \${rc}\")
        endif()
    endforeach()
" COMPONENT game)
install(FILES ${installed}/stitchwell.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${SW_DESKTOP}/copyright ${installed}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stitchwell
        COMPONENT game)

# The Debian package: the data and the program in games/, without the copy of the fonts; its
# dependencies are what the program links (found by dpkg-shlibdeps) and the fonts it draws with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stitchwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Stitchwell developers <stitchwell@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cheerful surgery game for children")
# The synopsis above; cpack indents each line of this below it.
set(CPACK_PACKAGE_DESCRIPTION "Five patients wait in the operation room. Each surgery is a row of small
steps carried out by dragging tools onto the patient: a knife line,
stitches, welding, cotton, ice, fat and glass splinters, guided by hint
arrows and watched by a patient monitor that counts down. Beside the
surgeries there are activities: cleaning, dress-up, donut mixing, stickers
and collecting coins.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/;${CMAKE_BINARY_DIR};${PROJECT_NAME};deb-program;/")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/deb)
include(CPack)
