# Installation and the Debian package: the two programs (their install rules sit beside their
# targets), the menu entry, the icon, the AppStream data, the manual pages and the copyright,
# packed by CPack's DEB generator. scripts/package runs it; scripts/check-package checks it.

include(GNUInstallDirs)

# The day of the release that PROJECT_VERSION names, for the changelog and AppStream.
set(VARMO_RELEASE_DATE "2026-12-12")
set(VARMO_MAINTAINER "Varmo terminal maintainers <maintainers@users.noreply.c-seed-e9c67cba.example>"
  CACHE STRING "Name and address of the package's maintainer")
# Where the project is published; the screenshot committed under packaging/ is expected there.
set(VARMO_PUBLIC_URL "https://varmo.example/terminal" CACHE STRING "The project's home page")
# The AppStream id is the public host reversed, as software centres expect; the desktop
# entry keeps the program's own name so that menus and the package agree on it.
set(VARMO_APP_ID "example.varmo.terminal" CACHE STRING "AppStream id, the public host reversed")
set(VARMO_SCREENSHOT_URL "${VARMO_PUBLIC_URL}/screenshots/main-window.png"
  CACHE STRING "Where the main window's screenshot is published, for software centres")

set(src ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# AppStream wants the screenshot's real size: read it from the PNG header.
file(READ ${src}/screenshots/main-window.png header OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${header}" 0 8 width_hex)
string(SUBSTRING "${header}" 8 8 height_hex)
math(EXPR VARMO_SCREENSHOT_WIDTH "0x${width_hex}")
math(EXPR VARMO_SCREENSHOT_HEIGHT "0x${height_hex}")

string(SUBSTRING "${VARMO_RELEASE_DATE}" 0 4 VARMO_COPYRIGHT_YEARS)
execute_process(COMMAND date -u -R -d "${VARMO_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE VARMO_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

configure_file(${src}/varmo-terminal.metainfo.xml.in ${out}/${VARMO_APP_ID}.metainfo.xml @ONLY)
configure_file(${src}/copyright.in ${out}/copyright @ONLY)
configure_file(${src}/changelog.in ${out}/changelog @ONLY)
configure_file(${src}/man/varmo-terminal.1.in ${out}/varmo-terminal.1 @ONLY)
configure_file(${src}/man/varmo-sim.1.in ${out}/varmo-sim.1 @ONLY)

# Debian keeps manual pages and changelogs compressed, without a time stamp in the gzip
# header so that the same sources give the same package.
set(data_files)
foreach(name varmo-terminal.1 varmo-sim.1 changelog)
  add_custom_command(OUTPUT ${out}/${name}.gz
    COMMAND gzip -9nc ${out}/${name} > ${out}/${name}.gz
    DEPENDS ${out}/${name} VERBATIM)
  list(APPEND data_files ${out}/${name}.gz)
endforeach()

# The PNG sizes that desktops look for when they do not scale the SVG themselves.
set(VARMO_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  foreach(size ${VARMO_ICON_SIZES})
    set(png ${out}/icons/${size}x${size}/varmo-terminal.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${src}/varmo-terminal.svg
      DEPENDS ${src}/varmo-terminal.svg VERBATIM)
    list(APPEND data_files ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert not found (scripts/deps installs it): the package gets no PNG icons")
endif()
add_custom_target(varmo_package_data ALL DEPENDS ${data_files})

install(FILES ${src}/varmo-terminal.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${src}/varmo-terminal.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${out}/${VARMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${out}/varmo-terminal.1.gz ${out}/varmo-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${out}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varmo-terminal)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varmo-terminal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${VARMO_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${VARMO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serial terminal for Varmo RS-232 I/O modules")
# Lines of the extended description stay under 80 columns, as dpkg shows them as they are.
set(CPACK_PACKAGE_DESCRIPTION "A desktop serial terminal for the technicians who set up and test Varmo
RS-232 I/O modules: pick a port (COM 1 to COM 16) and a line rate, send a
command and read every block the module answers, newest first. Two dialogs
tune the serial line and the driver (including fixed-size packet reception),
and a wizard builds a module's configuration command.

The package also holds varmo-sim, a simulated module on a pseudo-terminal,
to try the terminal without hardware.")
# A package is built for the release it is built on: dpkg-shlibdeps names the libraries as
# that release does (Debian 13's are the t64 ones), so the file says which release it is
# for, e.g. varmo-terminal_0.1_debian12_amd64.deb. The control data keeps the plain version.
cmake_host_system_information(RESULT distrib_id QUERY DISTRIB_ID)
cmake_host_system_information(RESULT distrib_version QUERY DISTRIB_VERSION_ID)
cmake_host_system_information(RESULT distrib_codename QUERY DISTRIB_VERSION_CODENAME)
if(distrib_version)
  set(release_tag "${distrib_id}${distrib_version}")
else()  # testing and unstable have a codename only
  set(release_tag "${distrib_id}-${distrib_codename}")
endif()
set(VARMO_DEB_RELEASE "${release_tag}" CACHE STRING
  "The release the package is built for, as it appears in the package's file name")
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_arch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
set(CPACK_DEBIAN_FILE_NAME
  "${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${VARMO_DEB_RELEASE}_${deb_arch}.deb")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VARMO_PUBLIC_URL}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binaries. What the binaries do not name: Qt's platform plugins
# (the window system connection is loaded at run time) and the faces the forms ask for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# These three carry the same names in Debian 12 and 13; scripts/check-package has apt check
# that every dependency resolves on the release the package is built on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-dejavu-core")
# Manual pages need a reader (man-db), which Debian installs with its standard tasks. The
# package leaves it out of its relations, as Debian's own desktop programs do; the README
# says that a minimal system needs it.

# CPack installs into its staging tree through the `preinstall` target, which by default
# builds `all` first: every test and benchmark. scripts/package builds the two programs and
# varmo_package_data itself, so installing does not build anything.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
