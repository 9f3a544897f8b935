// The store's schema, compiled in from data/schema.sql.
#pragma once

namespace rpl {
extern const char* const kSchemaSql;
}
