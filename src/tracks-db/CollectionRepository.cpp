#include "tracks-db/CollectionRepository.h"

#include "tracks-db/CollectionTracks.h"

namespace tracks_db
{

CollectionRepository::~CollectionRepository() = default;

const juce::String& CollectionRepository::getClassName() const
{
    static const juce::String name ("CollectionRepository");
    return name;
}

bool CollectionRepository::open (const juce::String& authority)
{
    // An authority that is not a full path names no file.
    if (! juce::File::isAbsolutePath (authority))
        return false;

    database.setFile (juce::File (authority));

    if (! database.open())
        return false;

    musicRows = core::Ref<stuff::Rows> (new CollectionTracks());
    return true;
}

void CollectionRepository::doClose()
{
    musicRows = nullptr;
    database.close();
}

} // namespace tracks_db
