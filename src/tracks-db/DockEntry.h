#pragma once

#include "core/Ref.h"
#include "sqlite_wrapper/Record.h"
#include "stuff/Node.h"
#include "stuff/Browser.h"
#include "stuff/Uri.h"

#include <cstdint>
#include <vector>

namespace tracks_db
{

/** One shortcut of the collection panel's node dock: the browser shown for it (none when read
    back), the node's address and a flag word. */
struct DockEntry
{
    /** The address was stored without its authority, which was the collection file's path. */
    static constexpr std::uint32_t collectionAuthorityFlag = 4;
    /** The flags of the default entries. */
    static constexpr std::uint32_t defaultFlags = 3;

    core::Ref<stuff::Browser> browser;
    stuff::Uri uri;
    std::uint32_t flags = 0;
};

using DockEntries = std::vector<DockEntry>;

/** A row of the Docks table bound to one entry: the address in its text form, then the flag
    word. */
class DocksRecord : public sqlite_wrapper::Record
{
public:
    explicit DocksRecord (DockEntry& entryToBind) : entry (entryToBind) {}

    int getId() const override { return id; }
    void setId (int newId) override { id = newId; }

    bool bind (sqlite_wrapper::Statement& statement) override;
    void read (sqlite_wrapper::Statement& statement) override;

private:
    DockEntry& entry;
    int id = -1;
};

} // namespace tracks_db
