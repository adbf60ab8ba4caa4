#pragma once

#include "database.h"

namespace vz::server {

// The schema version this binary writes and understands.
int knownSchemaVersion();

// Raised when the database was written by a newer server: starting would risk its data.
class SchemaTooNew : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Brings the database up to knownSchemaVersion(), one forward migration at a time, each in
// its own transaction. Several processes starting at once against one PostgreSQL database
// take turns. Returns the version found before migrating (0 for a new database).
int migrate(Database &db);

} // namespace vz::server
