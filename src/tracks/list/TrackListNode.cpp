#include "tracks/list/TrackListNode.h"

#include "stuff/NodeRows.h"

#include "lube/DynamicPropertyContainer.h"
#include "pipes/RefCountedDrawable.h"

namespace tracks
{

namespace
{
// Our own pictogram, 32 x 32: a page with a red dot.
constexpr const char* recordingIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
    "<path fill=\"#c8c8c8\" d=\"M7 3h13l6 6v20H7z\"/><path fill=\"#8c8c8c\" d=\"M20 3v6h6z\"/>"
    "<circle fill=\"#e03030\" cx=\"16.5\" cy=\"19\" r=\"5.5\"/></svg>";

/** Kept for the run; released with the other objects deleted at shutdown. */
struct RecordingIcon : juce::DeletedAtShutdown
{
    RecordingIcon()
    {
        if (const auto xml = juce::parseXML (recordingIconSvg))
            if (auto drawable = juce::Drawable::createFromSVG (*xml))
                icon = new pipes::RefCountedDrawable (std::move (drawable));
    }

    ~RecordingIcon() override { instance = nullptr; }

    core::Ref<pipes::RefCountedDrawable> icon;
    static inline RecordingIcon* instance = nullptr;
};
} // namespace

pipes::RefCountedDrawable* TrackListNode::getRecordingIcon()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (RecordingIcon::instance == nullptr)
        RecordingIcon::instance = new RecordingIcon();

    return RecordingIcon::instance->icon.get();
}

TrackListNode::TrackListNode (stuff::Repository* repository, const core::Ref<TrackListModel>& listModel)
    : stuff::Node (repository), model (listModel)
{
    jassert (model != nullptr);
    setCanHaveChildren (model->isFolder());
    setRenamable (model->isRenamable());

    // A list with a recording session (the special list) shows the recording icon, not the
    // tree's list icon.
    if (model->isSpecialList())
        setIcon (0, getRecordingIcon());
}

TrackListNode::~TrackListNode() = default;

juce::String TrackListNode::getName() const
{
    return model->getName();
}

lube::Id TrackListNode::getId() const
{
    return model->getIdentifier();
}

bool TrackListNode::setName (const juce::String& newName)
{
    const auto oldName = model->getName();

    if (! model->setName (newName, true))
        return false;

    // A name the store refuses is not shown either.
    if (! model->store())
    {
        model->setName (oldName, false);
        return false;
    }

    return true;
}

stuff::NodeRows* TrackListNode::createRows()
{
    if (auto* rows = model->createRows (this))
        return rows;

    return stuff::Node::createRows();
}

//==============================================================================
TrackListFolderNode::TrackListFolderNode (stuff::Repository* repository, const core::Ref<TrackListModel>& folderModel)
    : TrackListNode (repository, folderModel)
{
    setCanHaveChildren (true);
}

core::Ref<TrackListNode> TrackListFolderNode::makeChildNode (const core::Ref<TrackListModel>& childModel)
{
    if (childModel->isFolder())
        return core::Ref<TrackListNode> (new TrackListFolderNode (getRepository(), childModel));

    return core::Ref<TrackListNode> (new TrackListNode (getRepository(), childModel));
}

core::Ref<TrackListNode> TrackListFolderNode::adopt (const core::Ref<TrackListModel>& childModel)
{
    auto node = makeChildNode (childModel);

    if (childModel->isFolder())
    {
        node->setIcon (0, childModel->findIcon (TrackListModel::folderIcon));
        node->setIcon (1, childModel->findIcon (TrackListModel::openFolderIcon));
    }
    else
    {
        if (! childModel->isSpecialList())
            node->setIcon (0, childModel->findIcon (TrackListModel::listIcon));
        node->setIcon (1, childModel->findIcon (TrackListModel::secondListIcon));
    }

    node->setNodeFlag (childModel->getNodeFlag());
    return node;
}

void TrackListFolderNode::populate()
{
    std::vector<core::Ref<TrackListModel>> children;
    getModel()->loadChildren (children);

    for (const auto& child : children)
        if (child != nullptr)
            addChild (adopt (child), false);
}

bool TrackListFolderNode::canCreateChild (const stuff::ChildRequest&) const
{
    return getModel()->acceptsChildren();
}

core::Ref<stuff::Node> TrackListFolderNode::createChild (const stuff::ChildRequest& request)
{
    loadChildren();
    // Kind 1 a folder, 0 a list, 2 a list that holds a recording session.
    auto kind = request.kind;
    lube::Value recording;

    if (request.properties != nullptr && request.properties->getProperty ("is-recording", recording) && recording.getBool())
        kind = 2;

    // A new list never takes a sibling's name: "Name (1)", "Name (2)" and so on.
    const auto childModel = getModel()->createChild (makeUniqueChildName (request.name), kind, request.properties);

    if (childModel == nullptr)
        return {};

    return addChild (adopt (childModel), true);
}

void TrackListFolderNode::deleteChild (stuff::Node* child)
{
    auto* listNode = dynamic_cast<TrackListNode*> (child);

    if (listNode == nullptr || listNode->getParent().get() != this)
        return;

    if (getModel()->removeChild (listNode->getModel().get()))
        removeChild (core::Ref<stuff::Node> (child), true);
}

} // namespace tracks
