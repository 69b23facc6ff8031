#include "tracks-db/CollectionRepository.h"

#include "tracks-db/CollectionTracks.h"

#include "stuff/Node.h"

namespace tracks_db
{

namespace
{

/** A node of the collection's tree with a fixed name; the root is where paths end. */
class CollectionNode : public stuff::Node
{
public:
    CollectionNode (stuff::Repository* repository, const juce::String& nodeName, lube::Id nodeId, bool isRoot,
                    core::Ref<stuff::NodeRows> nodeRows = {})
        : stuff::Node (repository), name (nodeName), id (nodeId), root (isRoot), rows (std::move (nodeRows))
    {
    }

    juce::String getName() const override { return name; }
    lube::Id getId() const override { return id; }

    bool appendToPath (stuff::Path& path) const override
    {
        if (! root)
            return stuff::Node::appendToPath (path);

        path.setAnchor (stuff::Path::absolute);
        return false;
    }

    core::Ref<stuff::Node> music;

protected:
    void populate() override
    {
        if (music != nullptr)
            addChild (music, false);
    }

    stuff::NodeRows* createRows() override { return rows != nullptr ? rows.get() : stuff::Node::createRows(); }

private:
    juce::String name;
    lube::Id id;
    bool root;
    core::Ref<stuff::NodeRows> rows;
};

} // namespace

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

    if (! database.setFile (juce::File (authority)))
        return false;

    bool created = false;
    if (! database.openCollection (created))
        return false;
    firstRun = created;

    core::Ref<CollectionNode> rootNode (new CollectionNode (this, "root", lube::Id (1), true));
    core::Ref<CollectionTracks> music (new CollectionTracks());
    music->bind (database.getTracksTable());
    musicRows = music;
    rootNode->music = new CollectionNode (this, "Music", lube::Id (2), false, musicRows);
    setRootNode (rootNode);
    return true;
}

void CollectionRepository::doClose()
{
    // Every queued change reaches the file before it closes.
    if (auto* music = dynamic_cast<CollectionTracks*> (musicRows.get()))
        music->finishUpdates();
    setRootNode (nullptr);
    musicRows = nullptr;
    database.close();
}

} // namespace tracks_db
