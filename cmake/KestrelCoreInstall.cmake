# Install rules: the two shared libraries, the public headers, the CMake package (targets in the
# namespace kestrel::), the pkg-config file, the licence, and the stored form's guide and schema.
# Included from the top CMakeLists.txt.

include(CMakePackageConfigHelpers)

set(KESTREL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/KestrelCore")

# PlinthDevService is installed beside KestrelCore, so the library finds it wherever the prefix is.
if(UNIX AND NOT APPLE)
    set_target_properties(KestrelCore PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

install(TARGETS KestrelCore PlinthDevService
    EXPORT KestrelCoreTargets
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT KestrelCore_Runtime
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT KestrelCore_Runtime
        NAMELINK_COMPONENT KestrelCore_Development
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT KestrelCore_Development)

# Every public header by folder, so a new record needs no edit here; Internal/ stays private.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/KestrelCore/"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/KestrelCore"
    COMPONENT KestrelCore_Development
    FILES_MATCHING PATTERN "*.h"
    PATTERN "Internal" EXCLUDE)
install(FILES "${KESTREL_GENERATED_INCLUDE_DIR}/KestrelCore/Library/Version.h"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/KestrelCore/Library"
    COMPONENT KestrelCore_Development)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/platform/PlinthDevService/"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/PlinthDevService"
    COMPONENT KestrelCore_Development
    FILES_MATCHING PATTERN "*.h")

# The MIT licence goes with the libraries, to share/doc/KestrelCore; the guide to the stored form
# and its JSON Schema with the headers, in the folders they have in the source tree, so that the
# guide's link to the schema holds. The API reference goes there too when it is built
# (KestrelCoreDocs.cmake).
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}"
    COMPONENT KestrelCore_Runtime)
install(FILES "${PROJECT_SOURCE_DIR}/docs/stored-form.md"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}/docs"
    COMPONENT KestrelCore_Development)
install(FILES "${PROJECT_SOURCE_DIR}/schema/kestrel-stored-form.schema.json"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}/schema"
    COMPONENT KestrelCore_Development)

install(EXPORT KestrelCoreTargets
    NAMESPACE kestrel::
    DESTINATION "${KESTREL_CMAKE_DIR}"
    COMPONENT KestrelCore_Development)

configure_package_config_file(
    "${PROJECT_SOURCE_DIR}/cmake/KestrelCoreConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/KestrelCoreConfig.cmake"
    INSTALL_DESTINATION "${KESTREL_CMAKE_DIR}")
# Records change layout only with a new major version, so any 1.x satisfies a request for 1.y.
write_basic_package_version_file(
    "${PROJECT_BINARY_DIR}/KestrelCoreConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${PROJECT_BINARY_DIR}/KestrelCoreConfig.cmake"
    "${PROJECT_BINARY_DIR}/KestrelCoreConfigVersion.cmake"
    DESTINATION "${KESTREL_CMAKE_DIR}"
    COMPONENT KestrelCore_Development)

# The .pc file locates the prefix from its own folder, so `cmake --install --prefix` anywhere works.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(KESTREL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(KESTREL_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
    set(KESTREL_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
    file(RELATIVE_PATH KESTREL_PC_UP "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
    string(REGEX REPLACE "/$" "" KESTREL_PC_UP "${KESTREL_PC_UP}")
    set(KESTREL_PC_PREFIX "\${pcfiledir}/${KESTREL_PC_UP}")
    set(KESTREL_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    set(KESTREL_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/KestrelCore.pc.in"
    "${PROJECT_BINARY_DIR}/KestrelCore.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/KestrelCore.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
    COMPONENT KestrelCore_Development)
