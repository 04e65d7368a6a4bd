# Headers name JSON through <nlohmann/json_fwd.hpp>: the 130,000 lines of <nlohmann/json.hpp> are for the
# sources that read or write JSON, and for the few headers whose types hold a JSON value (listed here).
# Run as: cmake -DROOT=<source dir> -P JsonIncludeCheck.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed engine/core/Json.h engine/core/TypeDescription.h engine/devtools/InspectorModel.h src/analytics/AnalyticsReport.h src/utilities/TypeExtensions.h)
file(GLOB_RECURSE headers RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/src/*.h ${ROOT}/app/*.h)
set(offenders "")
foreach(header ${headers})
    if(header IN_LIST allowed)
        continue()
    endif()
    file(STRINGS ${ROOT}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]nlohmann/json\\.hpp[>\"]")
    if(includes)
        list(APPEND offenders ${header})
    endif()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " listed)
    message(FATAL_ERROR "These headers include <nlohmann/json.hpp>; include <nlohmann/json_fwd.hpp> and move "
                        "the code that needs the whole JSON type into a source file:\n  ${listed}")
endif()
