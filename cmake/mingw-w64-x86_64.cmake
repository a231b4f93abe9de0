# Cross-builds 64-bit Windows programs on Debian with mingw-w64 (the posix-thread variant:
# the win32-thread one has no std::mutex, which GoogleTest needs). Test programs run
# under Wine; set WINEPREFIX and WINEPATH in the environment of ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARMO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARMO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARMO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARMO_MINGW_TRIPLE}-windres)

# Libraries and packages come from the mingw tree and from prefixes named by
# <Package>_DIR or CMAKE_PREFIX_PATH, never from the build machine's own /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${VARMO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# ctest runs each test program through Wine. Debian installs the 64-bit loader outside PATH.
find_program(VARMO_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VARMO_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARMO_WINE64})
endif()
