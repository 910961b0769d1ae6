# Windows DLLs carry a version resource, which the file's properties show: kestrel_version_resource
# gives `target` one from the project version, generated into the build tree and compiled by the
# resource compiler (windres with mingw-w64, rc with MSVC). Included from the top CMakeLists.txt
# when building for Windows.

enable_language(RC)

function(kestrel_version_resource target description)
    set(KESTREL_RC_NAME "${target}")
    set(KESTREL_RC_FILE "${CMAKE_SHARED_LIBRARY_PREFIX}${target}${CMAKE_SHARED_LIBRARY_SUFFIX}")
    set(KESTREL_RC_DESCRIPTION "${description}")
    set(resource "${PROJECT_BINARY_DIR}/generated/${target}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/VersionResource.rc.in" "${resource}" @ONLY)
    target_sources(${target} PRIVATE "${resource}")
endfunction()
