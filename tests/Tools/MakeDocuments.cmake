# Writes the documents the command's tests generate rather than keep: cmake -DWORK=<folder>
# -DDATA=<folder of the kept ones> [-DLARGE=ON: the two large ones too] -P MakeDocuments.cmake
# - deep.json: arrays nested 100,000 deep; deep-member.json: the same in a member before "type";
# - large.json: a legend whose text is 19 MB, read from a file and from standard input alike;
# - wide.json: an array of 30 million numbers, 60 MB whose parse needs some 500 MB;
# - a directory, and a file named "-dash.json" that only "--" lets be a file's name;
# - 平面图.json, and no 出-café.json until a test writes it: names outside any ANSI code page;
# - library/: documents in folders, a bad one among them, and bad files check passes by (a name
#   starting with ".", a name not ending in .json).
string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)
file(WRITE "${WORK}/deep.json" "${open}${close}\n")
file(WRITE "${WORK}/deep-member.json"
    "{\"format\":\"KestrelCore\",\"version\":1,\"x\":${open}${close},\"type\":\"ILegend\",\"record\":{}}\n")
if(LARGE)
    string(REPEAT "平面图 plan " 1250000 text)
    file(WRITE "${WORK}/large.json"
        "{\"format\":\"KestrelCore\",\"version\":1,\"type\":\"ILegend\",\"record\":{\"Text1\":\"${text}\"}}\n")
    string(REPEAT "0," 30000000 numbers)
    file(WRITE "${WORK}/wide.json" "[${numbers}0]\n")
endif()
file(MAKE_DIRECTORY "${WORK}/folder.json")
file(COPY_FILE "${DATA}/legend-compact.json" "${WORK}/-dash.json")
file(COPY_FILE "${DATA}/legend-compact.json" "${WORK}/平面图.json")
file(REMOVE "${WORK}/出-café.json")
file(REMOVE_RECURSE "${WORK}/library")
file(MAKE_DIRECTORY "${WORK}/library/sub/deeper" "${WORK}/library/.hidden")
file(COPY_FILE "${DATA}/legend-compact.json" "${WORK}/library/a.json")
file(COPY_FILE "${DATA}/malformed.json" "${WORK}/library/sub/b.json")
file(COPY_FILE "${DATA}/curve-compact.json" "${WORK}/library/sub/c.json")
file(COPY_FILE "${DATA}/truncated.json" "${WORK}/library/sub/deeper/d.json")
file(COPY_FILE "${DATA}/malformed.json" "${WORK}/library/.hidden/e.json")
file(COPY_FILE "${DATA}/malformed.json" "${WORK}/library/.f.json")
file(COPY_FILE "${DATA}/malformed.json" "${WORK}/library/notes.txt")
file(COPY_FILE "${DATA}/malformed.json" "${WORK}/library/a.json.kestrel-json-x1Y2z3")
