# Third-party libraries, all from Debian packages (scripts/deps installs them).
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(PkgConfig REQUIRED)

# Bullet: Debian's CMake config file is broken; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(tolvar::bullet INTERFACE IMPORTED)
target_link_libraries(tolvar::bullet INTERFACE PkgConfig::BULLET)
target_include_directories(tolvar::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})

# Recast/Detour ship no CMake or pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(tolvar::recast INTERFACE IMPORTED)
target_include_directories(tolvar::recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(tolvar::recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(CURL REQUIRED)
# Screenshots are written through libpng (with zlib), which is faster than stb at a fast level.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)

# stb: the implementations are compiled into Debian's libstb; never define STB_*_IMPLEMENTATION.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(tolvar::stb INTERFACE IMPORTED)
target_include_directories(tolvar::stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(tolvar::stb INTERFACE ${STB_LIBRARY})

if(TOLVAR_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TOLVAR_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
