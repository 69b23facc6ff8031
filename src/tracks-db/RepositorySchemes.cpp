#include "tracks-db/RepositorySchemes.h"

#include "tracks-db/CollectionRepository.h"

#include "stuff/RepositoryRegistry.h"

namespace tracks_db
{

juce::String DatabaseRepositoryScheme::getName() const { return databaseTracksScheme; }

stuff::Repository* DatabaseRepositoryScheme::createRepository() const { return new CollectionRepository(); }

void registerRepositorySchemes()
{
    if (auto* schemes = stuff::RepositorySchemeRegistry::getInstance())
        schemes->registerScheme<DatabaseRepositoryScheme> (databaseTracksScheme);
}

} // namespace tracks_db
