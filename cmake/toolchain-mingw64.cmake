# Cross-compiles for Windows x86-64 with Debian's mingw-w64 (posix threads).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake ...
# Libraries built for Windows by scripts/setup-windows.sh live under
# .deps/win64; the target root is the mingw sysroot plus that prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KV_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${KV_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KV_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

get_filename_component(KV_WIN64_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../.deps/win64" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/${KV_MINGW_TRIPLET} "${KV_WIN64_PREFIX}")
set(CMAKE_PREFIX_PATH "${KV_WIN64_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows prefix, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${KV_WIN64_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One self-contained executable that imports only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian's header-only libraries, linked one by one into the prefix.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${KV_WIN64_PREFIX}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${KV_WIN64_PREFIX}/include")

# -O2 as on Linux: GCC 12 at -O3 reports false -Wrestrict overlaps inside
# std::string concatenation.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
