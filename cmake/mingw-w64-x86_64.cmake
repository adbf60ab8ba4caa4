# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (GCC 12, posix threads).
# Chain-loaded by the Windows Qt SDK's own qt.toolchain.cmake (see scripts/windows-build.sh):
#   -DCMAKE_TOOLCHAIN_FILE=<sdk>/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=<repo>/cmake/mingw-w64-x86_64.cmake
#   -DVUZERED_WINDOWS_SDK=<sdk>
# The SDK folder also travels through the environment: CMake reads toolchain files again
# for its compiler checks, where cache variables given on the command line are not set.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

# The -posix compilers by name, so the machine's update-alternatives choice does not matter.
set(CMAKE_C_COMPILER   /usr/bin/x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  /usr/bin/x86_64-w64-mingw32-windres)
set(CMAKE_AR           /usr/bin/x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(VUZERED_WINDOWS_SDK)
  set(ENV{VUZERED_WINDOWS_SDK} "${VUZERED_WINDOWS_SDK}")
elseif(DEFINED ENV{VUZERED_WINDOWS_SDK})
  set(VUZERED_WINDOWS_SDK "$ENV{VUZERED_WINDOWS_SDK}")
endif()
if(NOT VUZERED_WINDOWS_SDK)
  message(FATAL_ERROR "Set VUZERED_WINDOWS_SDK to the unpacked Windows SDK folder")
endif()

# Target libraries, headers and packages only from the MinGW sysroot and the SDK; programs
# (moc, rcc, ccache, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${VUZERED_WINDOWS_SDK}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
