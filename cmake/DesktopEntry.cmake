# Run while installing (cmake/Install.cmake): writes the menu entry SW_OUT from SW_TEMPLATE with
# Exec naming the installed program, CMAKE_INSTALL_PREFIX/SW_BINDIR/stitchwell. A path with a
# space or a sign the entry's command line reads itself is quoted as that format has it: inside
# double quotes a backslash before " ` $ and \, a percent sign doubled, and every backslash
# doubled once more for the entry's own escaping.
set(SW_EXEC "${CMAKE_INSTALL_PREFIX}/${SW_BINDIR}/stitchwell")
string(REPLACE "%" "%%" SW_EXEC "${SW_EXEC}")
if(SW_EXEC MATCHES "[^A-Za-z0-9/._+,:=@%-]")
    string(REPLACE "\\" "\\\\" SW_EXEC "${SW_EXEC}")
    foreach(sign "\"" "`" "$")
        string(REPLACE "${sign}" "\\${sign}" SW_EXEC "${SW_EXEC}")
    endforeach()
    string(REPLACE "\\" "\\\\" SW_EXEC "${SW_EXEC}")
    set(SW_EXEC "\"${SW_EXEC}\"")
endif()
configure_file("${SW_TEMPLATE}" "${SW_OUT}" @ONLY)
