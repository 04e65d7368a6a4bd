# The installed package: Volley::framework (the engine modules and the framework, each linked whole, as
# their static initialisers register types) and the engine modules one by one, with their
# third-party dependencies found again by VolleyConfig.cmake.
include(CMakePackageConfigHelpers)
set(VOLLEY_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Volley)
install(EXPORT VolleyTargets NAMESPACE Volley:: DESTINATION ${VOLLEY_INSTALL_CMAKEDIR} COMPONENT devel)
set(VOLLEY_INSTALL_CONTENTDIR ${CMAKE_INSTALL_DATADIR}/volley)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VolleyConfig.cmake.in
    ${CMAKE_BINARY_DIR}/package/VolleyConfig.cmake INSTALL_DESTINATION ${VOLLEY_INSTALL_CMAKEDIR}
    PATH_VARS VOLLEY_INSTALL_CONTENTDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/VolleyConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/VolleyConfig.cmake ${CMAKE_BINARY_DIR}/package/VolleyConfigVersion.cmake
        DESTINATION ${VOLLEY_INSTALL_CMAKEDIR} COMPONENT devel)
install(TARGETS volley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The content folders, where an installed program finds them: <prefix>/share/volley/<folder>.
foreach(folder ${VOLLEY_CONTENT_FOLDERS})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}/ DESTINATION ${VOLLEY_INSTALL_CONTENTDIR}/${folder})
endforeach()
