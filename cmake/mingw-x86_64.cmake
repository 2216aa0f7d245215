# Toolchain for a 64-bit build of the Windows program from the same sources. It is for
# tests only: 64-bit wine runs it on machines whose kernel cannot run 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
