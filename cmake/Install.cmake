# Installation layout: the four programs side by side in bin/ (the launcher starts the
# builds from its own folder) and their read-only data in share/pelorane/, which the programs
# find as ../share/pelorane from their own folder. Desktop entries and icons make them
# reachable from the desktop's menus.
set(PELORANE_DATA_DESTINATION share/pelorane)

set(_pelorane_programs Pelorane-sp1 Pelorane-sp2 Pelorane-mp1)
if(TARGET Tavrolin)
  list(PREPEND _pelorane_programs Tavrolin)
endif()
install(TARGETS ${_pelorane_programs} RUNTIME DESTINATION bin)

# The patterns are matched when installing, so data files added to assets/ later are
# installed without configuring again.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${PELORANE_DATA_DESTINATION}
  FILES_MATCHING
    PATTERN "*.bmp"
    PATTERN "myfile.rtf"
    PATTERN "datacfg-sp.xls"
    PATTERN "datacfg-mp.xls"
    REGEX "/assets/(help|icons|toolbar)/"
    PATTERN "__pycache__" EXCLUDE)

# The icon theme keeps each picture in the folder of its pixel size; a picture whose size is
# not one of the theme's goes to the largest size below it and is scaled when shown.
function(_pelorane_icon_size png out_size)
  file(READ ${png} header HEX LIMIT 24)
  string(SUBSTRING "${header}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    set(${out_size} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(height GREATER width)
    set(width ${height})
  endif()
  set(size 16)
  foreach(theme_size 22 24 32 48 64 96 128 192 256 512)
    if(NOT width LESS theme_size)
      set(size ${theme_size})
    endif()
  endforeach()
  set(${out_size} ${size} PARENT_SCOPE)
endfunction()

# The icon of a program: assets/icons/<program>.png, else the one of its family.
function(_pelorane_find_icon program family out_png)
  string(TOLOWER ${program} lower)
  foreach(name ${program} ${lower} ${family})
    if(EXISTS ${PROJECT_SOURCE_DIR}/assets/icons/${name}.png)
      set(${out_png} ${PROJECT_SOURCE_DIR}/assets/icons/${name}.png PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out_png} "" PARENT_SCOPE)
endfunction()

# Writes <program>.desktop when installing: Exec names the installed program by its full
# path, which is known only then (cmake --install --prefix may move it).
function(pelorane_install_desktop_entry program family name comment)
  string(TOLOWER ${program} icon_name)
  _pelorane_find_icon(${program} ${family} png)
  set(icon_line "")
  if(png)
    _pelorane_icon_size(${png} size)
    if(size)
      install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps
              RENAME ${icon_name}.png)
      set(icon_line "Icon=${icon_name}\\n")
    endif()
  endif()
  set(entry "${CMAKE_CURRENT_BINARY_DIR}/desktop/${program}.desktop")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/desktop/${program}.cmake")
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [==[
set(exec "${CMAKE_INSTALL_PREFIX}/bin/@program@")
# A path with characters that the entry format escapes is left to the search path instead.
foreach(special "\"" "`" "$" "%" "\\")
  string(FIND "${exec}" "${special}" at)
  if(at GREATER -1)
    set(exec "@program@")
  endif()
endforeach()
file(WRITE "@entry@" "[Desktop Entry]\nType=Application\nName=@name@\nComment=@comment@\nExec=\"${exec}\"\n@icon_line@Terminal=false\nCategories=Utility;\n")
file(INSTALL "@entry@" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
]==])
  install(SCRIPT ${script})
endfunction()

if(TARGET Tavrolin)
  pelorane_install_desktop_entry(Tavrolin tavrolin "Tavrolin"
    "Choose the power class of the attached inverter and start its monitor")
endif()
pelorane_install_desktop_entry(Pelorane-sp1 pelorane "Pelorane 1-5K (firmware 5.04 and earlier)"
  "Monitor and service a single-phase photovoltaic inverter with older firmware")
pelorane_install_desktop_entry(Pelorane-sp2 pelorane "Pelorane 1-5K"
  "Monitor and service a single-phase photovoltaic inverter")
pelorane_install_desktop_entry(Pelorane-mp1 pelorane "Pelorane 6-20K"
  "Monitor and service a three-phase photovoltaic inverter")

# A systemd unit per build that runs it as a logger for one serial port with MQTT, written
# when installing: ExecStart names the installed program by its full path.
function(pelorane_install_logger_unit program)
  string(TOLOWER ${program} unit_prefix)
  set(unit_prefix "${unit_prefix}-logger")
  set(unit "${CMAKE_CURRENT_BINARY_DIR}/systemd/${unit_prefix}@.service")
  set(script "${CMAKE_CURRENT_BINARY_DIR}/systemd/${unit_prefix}.cmake")
  set(template "${PROJECT_SOURCE_DIR}/assets/systemd/pelorane-logger@.service.in")
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [==[
set(PROGRAM "@program@")
set(UNIT_PREFIX "@unit_prefix@")
set(BINDIR "${CMAKE_INSTALL_PREFIX}/bin")
configure_file("@template@" "@unit@" @ONLY)
file(INSTALL "@unit@" DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
]==])
  install(SCRIPT ${script})
endfunction()

foreach(program Pelorane-sp1 Pelorane-sp2 Pelorane-mp1)
  pelorane_install_logger_unit(${program})
endforeach()
