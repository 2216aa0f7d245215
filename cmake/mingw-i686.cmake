# Toolchain for the 32-bit Windows program, the one that ships: Debian's mingw-w64 (i686).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
