#pragma once

#include "stuff/Node.h"
#include "stuff/NodeRows.h"

#include <functional>

namespace tracks
{

/** The base of the nodes whose rows are tracks (the collection's music node, the lists of an
    imported library): a node with a fixed name and id and no children of its own. */
class TracksNode : public stuff::Node
{
public:
    TracksNode (stuff::Repository* repository, const juce::String& name, lube::Id id);

    juce::String getName() const override { return name; }
    lube::Id getId() const override { return id; }
    void populate() override {}

private:
    const juce::String name;
    const lube::Id id;
};

/** A tracks node whose rows come from a maker given at construction, and at which the paths
    of the nodes below it start: a node directly below it has its own name as its path. */
class DefaultTracksNode : public TracksNode
{
public:
    /** Makes new rows for the node (not yet referenced). */
    using RowsMaker = std::function<stuff::NodeRows* (stuff::Node&)>;

    DefaultTracksNode (stuff::Repository* repository, const juce::String& name, lube::Id id, RowsMaker makeRows);

    /** Anchors the path absolute and adds no name. */
    bool appendToPath (stuff::Path& path) const override;

protected:
    stuff::NodeRows* createRows() override;

private:
    RowsMaker rowsMaker;
};

} // namespace tracks
