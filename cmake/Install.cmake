# What `cmake --install` lays out, in two components:
#   Runtime      what an app links: the shipped shared library (VC_JNI) and
#                the headers of include/velvetcrest/ (the version header, and
#                the host driver's header beside it), with the CMake package
#                and velvetcrest.pc
#   Development  the static engine and game libraries with their public
#                headers, their CMake targets and velvetcrest-stage.pc and
#                velvetcrest-game.pc
# The dev kit (the autoplayers and the in-process host app, which the players
# and tests link) is not installed: it is no part of what an app links.
# find_package(Velvetcrest) gives Velvetcrest::velvetcrest (the shared
# library) and, with COMPONENTS dev, Velvetcrest::stage and Velvetcrest::game.
include(CMakePackageConfigHelpers)
set(VC_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velvetcrest)
set(VC_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed static libraries get names that say whose they are.
set_target_properties(stage PROPERTIES EXPORT_NAME stage OUTPUT_NAME velvetcrest_stage)
set_target_properties(velvetcrest PROPERTIES EXPORT_NAME game OUTPUT_NAME velvetcrest_game)

# Runtime: the shipped library and its headers.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/game/include/velvetcrest ${PROJECT_BINARY_DIR}/include/velvetcrest
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Runtime FILES_MATCHING PATTERN "*.h")
if(TARGET velvetcrest_jni)
  set_target_properties(velvetcrest_jni PROPERTIES EXPORT_NAME velvetcrest)
  install(TARGETS velvetcrest_jni EXPORT VelvetcrestTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime)
  install(EXPORT VelvetcrestTargets NAMESPACE Velvetcrest:: DESTINATION ${VC_CMAKE_DIR} COMPONENT Runtime)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/pkgconfig/velvetcrest.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/velvetcrest.pc
    @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/velvetcrest.pc DESTINATION ${VC_PKGCONFIG_DIR} COMPONENT Runtime)
endif()

# Development: the static libraries and their headers.
install(TARGETS stage velvetcrest EXPORT VelvetcrestDevTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
# The JNI backend's headers stay out: it is linked into the shipped library only.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/stage DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT Development PATTERN "jni" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/game/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velvetcrest/game
  COMPONENT Development FILES_MATCHING PATTERN "*.h" PATTERN "include" EXCLUDE PATTERN "shipped" EXCLUDE
  PATTERN "autoplay" EXCLUDE PATTERN "InProcessHostApp.h" EXCLUDE)
install(EXPORT VelvetcrestDevTargets NAMESPACE Velvetcrest:: DESTINATION ${VC_CMAKE_DIR} COMPONENT Development)

# pkg-config: what linking the engine's archive needs beyond the archive.
set(VC_PC_STAGE_REQUIRES "jansson libpng libdeflate libcurl")
if(SIMDJSON_FOUND)
  string(APPEND VC_PC_STAGE_REQUIRES " simdjson")
endif()
foreach(pc velvetcrest-stage velvetcrest-game)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/pkgconfig/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc DESTINATION ${VC_PKGCONFIG_DIR} COMPONENT Development)
endforeach()

# The CMake package.
set(VC_CONFIG_SIMDJSON ${SIMDJSON_FOUND})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VelvetcrestConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cmake/VelvetcrestConfig.cmake INSTALL_DESTINATION ${VC_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/VelvetcrestConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cmake/VelvetcrestConfig.cmake
  ${PROJECT_BINARY_DIR}/cmake/VelvetcrestConfigVersion.cmake DESTINATION ${VC_CMAKE_DIR} COMPONENT Runtime)
