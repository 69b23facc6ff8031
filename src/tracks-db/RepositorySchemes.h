#pragma once

#include "stuff/RepositoryRoot.h"
#include "stuff/RepositoryScheme.h"

namespace tracks_db
{

/** The scheme of collection repositories. */
inline const juce::String databaseTracksScheme ("database-tracks");

/** Makes collection repositories (closed; the registry opens them with a database file's full
    path as authority). */
class DatabaseRepositoryScheme : public stuff::RepositoryScheme
{
public:
    /** "database-tracks". */
    juce::String getName() const override;

    stuff::Repository* createRepository() const override;
};

/** Registers the collection's repository schemes with the program's scheme registry; schemes
    registered already stay as they are. */
void registerRepositorySchemes();

} // namespace tracks_db
