# The Windows program's resources, compiled into the executable: its icon (made at build time
# from the project's SVG icon, 16 to 256 pixels), version information whose product name and
# version come from project(), and the application manifest (per-monitor DPI awareness v2,
# common controls v6, run as the invoker).
#
#   varmo_windows_resources(<target> <file description>)
function(varmo_windows_resources target description)
  set(src ${PROJECT_SOURCE_DIR}/packaging)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
  find_program(VARMO_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(VARMO_ICOTOOL icotool REQUIRED)

  # One image per size; the largest is kept as PNG inside the icon, as Windows expects.
  set(pngs)
  foreach(size 16 20 24 32 40 48 64 96 128 256)
    set(png ${out}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${VARMO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${src}/varmo-terminal.svg
      DEPENDS ${src}/varmo-terminal.svg VERBATIM)
    if(size EQUAL 256)
      list(APPEND pngs --raw=${png})
    else()
      list(APPEND pngs ${png})
    endif()
    list(APPEND png_files ${png})
  endforeach()
  add_custom_command(OUTPUT ${out}/varmo-terminal.ico
    COMMAND ${VARMO_ICOTOOL} -c -o ${out}/varmo-terminal.ico ${pngs}
    DEPENDS ${png_files} VERBATIM)

  set(VARMO_PRODUCT_NAME "${PROJECT_DESCRIPTION}")
  set(VARMO_FILE_DESCRIPTION "${description}")
  set(VARMO_EXE_NAME "$<TARGET_FILE_NAME:${target}>")
  set(VARMO_ICON_FILE "${out}/varmo-terminal.ico")
  set(VARMO_MANIFEST_FILE "${src}/windows/varmo-terminal.manifest")
  configure_file(${src}/windows/varmo-terminal.rc.in ${out}/varmo-terminal.rc.in @ONLY)
  # The executable's name is known only at generation time.
  file(GENERATE OUTPUT ${out}/varmo-terminal.rc INPUT ${out}/varmo-terminal.rc.in)
  set_source_files_properties(${out}/varmo-terminal.rc PROPERTIES
    OBJECT_DEPENDS "${out}/varmo-terminal.ico;${src}/windows/varmo-terminal.manifest")
  target_sources(${target} PRIVATE ${out}/varmo-terminal.rc)

  # The same names for the installer (packaging/windows/installer.nsi).
  file(WRITE ${out}/product.nsh
    "!define VERSION \"${PROJECT_VERSION}\"\n"
    "!define PRODUCT \"${PROJECT_DESCRIPTION}\"\n"
    "!define PUBLISHER \"${VARMO_VENDOR}\"\n"
    "!define ICON \"${out}/varmo-terminal.ico\"\n")
endfunction()
