# Cross-compiling for 64-bit Windows with Debian's MinGW-w64, posix threads variant: the win32-threads
# compilers have no std::mutex / std::thread, which JUCE needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELTORA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${VELTORA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELTORA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${VELTORA_MINGW_PREFIX}-windres)
set(CMAKE_AR           ${VELTORA_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${VELTORA_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

# Search the MinGW sysroot (and the folder of our own static libpng/libjpeg, added through
# CMAKE_PREFIX_PATH) for libraries and headers, but never run a program from it.
set(CMAKE_FIND_ROOT_PATH /usr/${VELTORA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's GUI unit exceeds the 32768 sections of a plain COFF object.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")

# The module and the programs depend on Windows' own DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The shipped module carries no symbol tables (about 40 % of its size).
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
