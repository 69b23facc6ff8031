#pragma once

#include "stuff/NodeRows.h"

namespace tracks_db
{

/** The rows of the collection's "Music" node: every track of the collection. The collection
    repository makes them when it opens. For now an in-memory set; reading the music table
    comes with the collection database. */
class CollectionTracks : public stuff::NodeRows
{
public:
    explicit CollectionTracks (stuff::Node* node = nullptr) : stuff::NodeRows (node) {}

    void getNames (juce::String& plural, juce::String& singular) const override
    {
        plural = "Tracks";
        singular = "Track";
    }

    void fillColumns (lube::Columns&) override {}
};

} // namespace tracks_db
