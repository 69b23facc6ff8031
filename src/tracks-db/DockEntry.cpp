#include "tracks-db/DockEntry.h"

#include "sqlite_wrapper/Statement.h"

namespace tracks_db
{

bool DocksRecord::bind (sqlite_wrapper::Statement& statement)
{
    return statement.bindText (entry.uri.toString()) && statement.bindInt ((int) entry.flags);
}

void DocksRecord::read (sqlite_wrapper::Statement& statement)
{
    entry.uri = stuff::Uri (statement.readText());
    entry.flags = (std::uint32_t) statement.readInt();
}

} // namespace tracks_db
