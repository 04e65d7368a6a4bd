# The engine modules between core and platform, each with what it builds on (a module must come after
# what it builds on) and the libraries it alone compiles and links with. Platform (the application,
# window and test harness) comes last and may use all.
if(NOT EMSCRIPTEN) # the browser build's come from cmake/WebDependencies.cmake under the same names
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
    pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
    pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET GLOBAL imgui)
    find_package(SDL2 REQUIRED GLOBAL)
    find_package(CURL REQUIRED GLOBAL)
    find_package(ZLIB REQUIRED GLOBAL)
    set(VOLLEY_NET_LIBRARIES CURL::libcurl ZLIB::ZLIB)
else() # the browser's fetch needs no library
    set(VOLLEY_NET_LIBRARIES "")
endif()
# stb's single-file libraries (stb_truetype in ui, stb_image_write in platform): headers only, each
# module compiles the part it uses, so nothing of stb is linked or reaches the installed package.
add_library(volley_stb INTERFACE)
if(EMSCRIPTEN)
    target_link_libraries(volley_stb INTERFACE WasmDeps::headers)
else()
    find_path(STB_INCLUDE_DIR NAMES stb/stb_truetype.h)
    if(NOT STB_INCLUDE_DIR)
        message(FATAL_ERROR "stb's headers (stb/stb_truetype.h) are missing: run scripts/deps")
    endif()
    target_include_directories(volley_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
endif()

volley_engine_module(physics DEPENDS core LIBRARIES PkgConfig::BULLET)
volley_engine_module(render DEPENDS core LIBRARIES PkgConfig::EPOXY)
volley_engine_module(tween DEPENDS core)
volley_engine_module(animation DEPENDS core)
volley_engine_module(net DEPENDS core LIBRARIES ${VOLLEY_NET_LIBRARIES})
volley_engine_module(ui DEPENDS core render tween LIBRARIES $<BUILD_INTERFACE:volley_stb>)
volley_engine_module(audio DEPENDS core LIBRARIES SDL2::SDL2)
volley_engine_module(haptics DEPENDS core LIBRARIES SDL2::SDL2)
volley_engine_module(camera DEPENDS core render tween)
volley_engine_module(devtools DEPENDS core render audio physics tween camera ui LIBRARIES PkgConfig::IMGUI)

set(VOLLEY_PLATFORM_DEPENDS physics render tween animation ui audio haptics camera devtools)
set(VOLLEY_PLATFORM_LIBRARIES SDL2::SDL2 CLI11::CLI11 $<BUILD_INTERFACE:volley_stb>)
