# A test build holds a dozen test programs, each linked with most of the game, so with plain
# debug information one build folder grew to 1.5 GB and ./test's four folders past 4 GB: more
# than some CI disks have free. Debug information is kept whole but compressed, in objects and
# in programs (gdb and the sanitizers' symbolizers read it as it is), and the libraries are thin
# archives that point at their objects instead of holding a second copy of them.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-g -gz")
set(CMAKE_REQUIRED_LINK_OPTIONS "-gz")
check_cxx_source_compiles("int main() { return 0; }" SW_HAS_GZ)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(SW_HAS_GZ)
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
    add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
endif()
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
# Relative relocations packed: a sanitizer build's test program otherwise carries ~35 MB of them.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" SW_HAS_RELR)
if(SW_HAS_RELR)
    add_link_options($<$<CONFIG:Debug,RelWithDebInfo>:-Wl,-z,pack-relative-relocs>)
endif()
