# The API reference: HTML from the public headers' /// comments, with every Doxygen warning an
# error. Included from the top CMakeLists.txt; `cmake --workflow --preset docs` builds it into
# build/docs/html.

find_package(Doxygen REQUIRED)

set(DOXYGEN_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}")
set(DOXYGEN_FILE_PATTERNS "*.h")
set(DOXYGEN_EXCLUDE_PATTERNS "*/Internal/*") # the library's private headers
set(DOXYGEN_STRIP_FROM_PATH "${PROJECT_SOURCE_DIR}" "${KESTREL_GENERATED_INCLUDE_DIR}")
set(DOXYGEN_STRIP_FROM_INC_PATH "${PROJECT_SOURCE_DIR}" "${KESTREL_GENERATED_INCLUDE_DIR}")
# The records carry members the library never reads, said once per record: list them anyway.
set(DOXYGEN_EXTRACT_ALL YES)
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_SORT_MEMBER_DOCS NO)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_PREDEFINED "KESTREL_CORE_API=" "PLINTH_API=")
# The functions over every record are declared once, through KESTREL_STORED_RECORDS: expand them.
set(DOXYGEN_INCLUDE_PATH "${PROJECT_SOURCE_DIR}")
set(DOXYGEN_EXPAND_AS_DEFINED KESTREL_STORED_RECORDS KESTREL_DECLARE_JSON KESTREL_DECLARE_DIFFERENCES
    KESTREL_DECLARE_APPLY_DIFFERENCES KESTREL_DECLARE_MERGE)
set(DOXYGEN_EXCLUDE_SYMBOLS "KESTREL_DECLARE_*")
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_QUIET YES)

doxygen_add_docs(kestrel-docs
    "${PROJECT_SOURCE_DIR}/KestrelCore"
    "${KESTREL_GENERATED_INCLUDE_DIR}/KestrelCore/Library/Version.h"
    "${PROJECT_SOURCE_DIR}/platform/PlinthDevService/DebugMessageMgr.h"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "API reference in ${PROJECT_BINARY_DIR}/html")

# Installed, once built, as share/doc/KestrelCore/html: `cmake --install <build> --component
# KestrelCore_Documentation` installs it alone.
install(DIRECTORY "${PROJECT_BINARY_DIR}/html/"
    DESTINATION "${CMAKE_INSTALL_DOCDIR}/html"
    COMPONENT KestrelCore_Documentation
    OPTIONAL)
