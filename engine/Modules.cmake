# The engine modules between core and platform, each with what it builds on (a module must come after
# what it builds on) and the libraries it alone compiles and links with. Platform (the application,
# window and test harness) comes last and may use all.
if(NOT EMSCRIPTEN) # the browser build's come from cmake/WebDependencies.cmake under the same names
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
    pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
    pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
    find_package(SDL2 REQUIRED GLOBAL)
endif()

volley_engine_module(physics DEPENDS core LIBRARIES PkgConfig::BULLET)
volley_engine_module(render DEPENDS core LIBRARIES PkgConfig::EPOXY)
volley_engine_module(tween DEPENDS core)
volley_engine_module(animation DEPENDS core)
volley_engine_module(ui DEPENDS core render tween)
volley_engine_module(audio DEPENDS core LIBRARIES SDL2::SDL2)
volley_engine_module(haptics DEPENDS core LIBRARIES SDL2::SDL2)
volley_engine_module(camera DEPENDS core render tween)
volley_engine_module(devtools DEPENDS core render audio physics tween camera LIBRARIES PkgConfig::IMGUI)

set(VOLLEY_PLATFORM_DEPENDS physics render tween animation ui audio haptics camera devtools)
set(VOLLEY_PLATFORM_LIBRARIES SDL2::SDL2 CLI11::CLI11)
