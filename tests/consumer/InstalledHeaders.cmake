# Checks of the installed headers: nothing internal is installed, the umbrella header includes
# every record header, and each header compiles on its own with the consumer's strict flags and
# no include path but the installed one.
get_target_property(kestrel_include_dirs kestrel::KestrelCore INTERFACE_INCLUDE_DIRECTORIES)
list(GET kestrel_include_dirs 0 kestrel_include_dir)
file(GLOB_RECURSE kestrel_headers RELATIVE "${kestrel_include_dir}"
    "${kestrel_include_dir}/KestrelCore/*")
if(NOT kestrel_headers)
    message(FATAL_ERROR "no headers installed under ${kestrel_include_dir}/KestrelCore")
endif()

file(READ "${kestrel_include_dir}/KestrelCore/KestrelCore.h" kestrel_umbrella)
set(kestrel_header_sources)
foreach(header IN LISTS kestrel_headers)
    if(header MATCHES "/Internal/")
        message(FATAL_ERROR "internal header installed: ${header}")
    endif()
    if(NOT header MATCHES "\\.h$")
        message(FATAL_ERROR "not a header, installed among the headers: ${header}")
    endif()
    if(NOT header STREQUAL "KestrelCore/KestrelCore.h")
        string(FIND "${kestrel_umbrella}" "#include <${header}>" position)
        if(position EQUAL -1)
            message(FATAL_ERROR "KestrelCore/KestrelCore.h does not include <${header}>")
        endif()
    endif()
    string(MAKE_C_IDENTIFIER "${header}" name)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/headers/${name}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include <${header}>\n")
    list(APPEND kestrel_header_sources "${source}")
endforeach()

add_library(kestrel-consumer-headers OBJECT ${kestrel_header_sources})
target_link_libraries(kestrel-consumer-headers PRIVATE kestrel::KestrelCore consumer_warnings)
