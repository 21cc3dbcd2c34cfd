# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread
# variants, for std::thread and std::mutex).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VARNOKEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNOKEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOKEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOKEL_MINGW_TRIPLE}-windres)
# The MinGW-w64 libraries, and the Windows Qt the build is given
# (CMAKE_PREFIX_PATH, from scripts/build-qt-windows).
set(CMAKE_FIND_ROOT_PATH /usr/${VARNOKEL_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
# Libraries, headers and packages come from the Windows side; programs (moc,
# rcc, the compilers) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
