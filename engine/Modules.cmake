# The engine modules between core and platform, each with what it builds on. Platform (the application,
# window and test harness) comes last and may use all of them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(SDL2 REQUIRED)

volley_engine_module(physics DEPENDS core LIBRARIES PkgConfig::BULLET)
volley_engine_module(render DEPENDS core LIBRARIES PkgConfig::EPOXY)

set(VOLLEY_PLATFORM_DEPENDS physics render)
set(VOLLEY_PLATFORM_LIBRARIES SDL2::SDL2)
