file(READ ${IN} text)
file(WRITE ${OUT} "// Generated from data/schema.sql.\n#include \"core/store/schema.h\"\nnamespace rpl {\nconst char* const kSchemaSql = R\"rplschema(${text})rplschema\";\n}\n")
