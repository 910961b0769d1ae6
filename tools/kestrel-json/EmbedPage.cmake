# Writes the page PAGE as a C++ string literal into OUTPUT, so that the command carries it.
file(READ "${PAGE}" page)
if(page MATCHES "\\)kestrelpage\"")
    message(FATAL_ERROR "${PAGE} holds the literal's end marker")
endif()
file(WRITE "${OUTPUT}.new" "R\"kestrelpage(${page})kestrelpage\"\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
