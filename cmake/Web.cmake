# The browser build (scripts/web.sh): SDL2, SDL2_image, SDL2_ttf and FreeType built from
# Debian's sources with emscripten into the web cache, whose prefix is on CMAKE_PREFIX_PATH; the
# header-only libraries beside them. The targets keep the names the desktop build uses.
find_path(SW_WEB_INCLUDE nlohmann/json.hpp REQUIRED)
if(NOT TARGET Threads::Threads)
    add_library(Threads::Threads INTERFACE IMPORTED)
endif()
find_package(SDL2 REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)
# SDL2_image reads PNG with its own loader here, yet its package file still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE SDL2_image::SDL2_image-static)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${SW_WEB_INCLUDE})
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE ${SW_WEB_INCLUDE})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${SW_WEB_INCLUDE})
# What the old standard library of the web toolchain lacks, in one small header.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/app/web/compat.h -Wno-deprecated-experimental-coroutine)
# The engine's guard catches what a handler throws (a missing reference ends that handler only).
# With WebAssembly's own exceptions: the emulated ones sent every call that may throw out to
# the page's script and back, and made more code for the browser to compile before the first
# frame.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/include)

# The page (stitchwell.html/.js/.wasm/.data, with the assets packed) and, from the same objects,
# stitchwell-node.js, which runs in node with the host's files (scenarios, headless).
function(sw_web_executables tgt)
    set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
               -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/app/web/library_funcs.json
               "-sEXPORTED_FUNCTIONS=['_main','_sw_web_back','_sw_web_point_of','_sw_web_box_of','_sw_web_scene','_sw_web_prefs_path','_sw_web_away','_sw_web_game_time','_sw_web_state','_sw_web_saves_lost']"
               "-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString','FS']")
    # The game draws with plain blending and textures only, which WebGL has without extensions:
    # none is switched on while the context is made, each costing the first frame a round trip
    # to the browser's GPU process.
    target_link_options(${tgt} PRIVATE ${common} -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
        -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
        --preload-file ${CMAKE_BINARY_DIR}/web-assets@/assets
        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/app/web/pre.js" "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/app/web/screen.js"
        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/app/web/progress.js"
        --shell-file ${PROJECT_SOURCE_DIR}/app/web/shell.html)
    # The assets are packed when the page links: a changed text, scene or picture links it again.
    file(GLOB_RECURSE assetFiles CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
    set_target_properties(${tgt} PROPERTIES SUFFIX ".html" LINK_DEPENDS
        "${PROJECT_SOURCE_DIR}/app/web/pre.js;${PROJECT_SOURCE_DIR}/app/web/screen.js;${PROJECT_SOURCE_DIR}/app/web/progress.js;${PROJECT_SOURCE_DIR}/app/web/shell.html;${PROJECT_SOURCE_DIR}/app/web/ads.json;${assetFiles}")
    get_target_property(srcs ${tgt} SOURCES)
    add_executable(${tgt}-node ${srcs})
    sw_target_settings(${tgt}-node)
    get_target_property(libs ${tgt} LINK_LIBRARIES)
    target_link_libraries(${tgt}-node PRIVATE ${libs})
    target_compile_definitions(${tgt}-node PRIVATE SW_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
    target_link_options(${tgt}-node PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
    # The page's icons (manifest.webmanifest, shell.html) into page-icons/, beside the picture
    # itself as its scalable icon: home-screen PNGs, maskable ones with the picture inside the
    # circle a mask keeps, the one a phone's home screen takes without a manifest, the tab's.
    sw_icons(page-icons ${CMAKE_BINARY_DIR}/page-icons icon-192.png:192 icon-512.png:512
             icon-maskable-192.png:192:tile=0.64 icon-maskable-512.png:512:tile=0.64
             apple-touch-icon.png:180:tile=0.86 favicon.ico:16,32,48)
    configure_file(${SW_ICON_PICTURE} ${CMAKE_BINARY_DIR}/page-icons/icon.svg COPYONLY)
    add_dependencies(${tgt} page-icons)
endfunction()
