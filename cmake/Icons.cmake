# stitchwell-icons (app/icons.cpp) makes the game's icons from its own picture while the game is
# built: for the desktop (cmake/Install.cmake) and for the page, where it runs under node.
add_executable(stitchwell-icons app/icons.cpp)
sw_target_settings(stitchwell-icons)
target_link_libraries(stitchwell-icons PRIVATE sw_render)
if(EMSCRIPTEN)
    target_link_options(stitchwell-icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                        -sALLOW_MEMORY_GROWTH=1)
endif()
set(SW_ICON_PICTURE ${PROJECT_SOURCE_DIR}/assets/art/icon.svg)
# Under emscripten the tool is run by node, without the toolchain's emulator line (whose flag for
# threads today's node refuses) and without node's fetch, which cannot read the tool's .wasm
# from a path.
set(SW_ICON_RUNNER)
if(EMSCRIPTEN)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 SW_ICON_RUNNER)
    list(APPEND SW_ICON_RUNNER --no-experimental-fetch)
endif()

# sw_icons(TARGET DIR ICON...): a target of every build that makes the ICONs (as the tool
# takes them: NAME.png:SIZE, NAME.png:SIZE:tile=F, NAME.ico:S,S,...) into DIR.
function(sw_icons target dir)
    set(outputs)
    foreach(icon ${ARGN})
        string(REGEX REPLACE ":.*" "" file "${icon}")
        list(APPEND outputs ${dir}/${file})
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${SW_ICON_RUNNER} $<TARGET_FILE:stitchwell-icons> ${SW_ICON_PICTURE} ${dir} ${ARGN}
        DEPENDS stitchwell-icons ${SW_ICON_PICTURE}
        COMMENT "Making ${target} from the game's picture")
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
