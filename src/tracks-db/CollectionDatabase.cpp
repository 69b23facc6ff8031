#include "tracks-db/CollectionDatabase.h"

namespace tracks_db
{

CollectionDatabase::~CollectionDatabase() { close(); }

bool CollectionDatabase::setFile (const juce::File& newFile)
{
    if (newFile == file)
        return true;

    const auto wasOpen = connected;
    close();
    file = newFile;
    return ! wasOpen || open();
}

bool CollectionDatabase::open()
{
    connected = file != juce::File();
    return connected;
}

void CollectionDatabase::close() { connected = false; }

} // namespace tracks_db
