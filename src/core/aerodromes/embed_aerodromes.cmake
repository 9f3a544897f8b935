file(READ ${IN} text)
file(WRITE ${OUT} "// Generated from data/aerodromos.tsv.\nnamespace rpl::detail {\nextern const char* const kAerodromeTsv;\nconst char* const kAerodromeTsv = R\"rplaero(${text})rplaero\";\n}\n")
