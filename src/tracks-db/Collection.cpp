#include "tracks-db/Collection.h"

#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"

#include "stuff/RepositoryRegistry.h"

namespace tracks_db
{

namespace
{

/** An authority is written percent-encoded: a path's slashes would otherwise end it. */
juce::String encodeAuthority (const juce::String& authority)
{
    static constexpr const char* hexDigits = "0123456789ABCDEF";
    juce::String encoded;

    for (const auto* c = authority.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = static_cast<unsigned char> (*c);

        const auto kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                          || byte == '-' || byte == '_' || byte == '.' || byte == '~';

        if (kept)
        {
            encoded << static_cast<char> (byte);
        }
        else
        {
            encoded << '%' << hexDigits[byte >> 4] << hexDigits[byte & 0x0f];
        }
    }

    return encoded;
}

} // namespace

Collection::~Collection() = default;

core::Ref<Collection> Collection::create (const juce::File& databaseFile)
{
    core::Ref<Collection> collection (new Collection());
    return collection->open (databaseFile) ? collection : core::Ref<Collection>();
}

bool Collection::open (const juce::File& databaseFile)
{
    const stuff::RepositoryRoot root { databaseTracksScheme, databaseFile.getFullPathName() };
    auto found = stuff::findRepository (root, true);

    if (found == nullptr)
        return false;

    repository = found;
    file = databaseFile;
    return true;
}

stuff::RepositoryRoot Collection::getSchemeKey() const { return { databaseTracksScheme, file.getFullPathName() }; }

stuff::Uri Collection::getRootUri() const
{
    return stuff::Uri (databaseTracksScheme + "://" + encodeAuthority (file.getFullPathName()) + "~");
}

core::Ref<stuff::Rows> Collection::getMusicRows() const
{
    const auto* collectionRepository = dynamic_cast<const CollectionRepository*> (repository.get());
    return collectionRepository != nullptr ? collectionRepository->getMusicRows() : core::Ref<stuff::Rows>();
}

} // namespace tracks_db
