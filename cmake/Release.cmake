# Release builds are small: optimised for size (a frame's time goes into SDL's blits, not our
# code), every function and object in its own section so the linker drops what nothing uses,
# and no symbols exported from the executable.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_compile_options($<$<CONFIG:Release>:-ffunction-sections> $<$<CONFIG:Release>:-fdata-sections>
                    $<$<CONFIG:Release>:-fvisibility=hidden> $<$<CONFIG:Release>:-fvisibility-inlines-hidden>)
add_link_options($<$<CONFIG:Release>:-Wl,--gc-sections> $<$<CONFIG:Release>:-Wl,--as-needed>
                 $<$<CONFIG:Release>:-Wl,-O1>)
# Link-time optimisation across the libraries, where the toolchain has it.
option(SW_LTO "Link-time optimisation in Release builds" ON)
include(CheckIPOSupported)
check_ipo_supported(RESULT SW_IPO OUTPUT SW_IPO_WHY LANGUAGES CXX)
if(SW_LTO AND SW_IPO AND NOT SW_SANITIZE)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
endif()
