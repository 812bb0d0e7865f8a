# Physics (Bullet) and navigation (Recast/Detour/DetourCrowd) for the engine layer.
# Debian's Bullet CMake config is broken; pkg-config finds it reliably.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

target_include_directories(nyxgame SYSTEM PRIVATE ${RECAST_INCLUDE_DIR})
target_link_libraries(nyxgame PUBLIC PkgConfig::BULLET ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
