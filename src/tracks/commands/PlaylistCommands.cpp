#include "tracks/commands/PlaylistCommands.h"

#include "stuff/Node.h"
#include "stuff/NodeCommands.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsCommands.h"

namespace tracks
{

namespace
{
/** Runs "create-node" with a placeholder of that name under the parent; the created node and
    address on success. */
std::unique_ptr<lube::CommandResult> createNode (const stuff::Uri& parentUri, const juce::String& name, bool folder,
                                                 core::Ref<stuff::Node>& created, stuff::Uri& createdUri)
{
    const auto parent = stuff::findNode (parentUri);
    stuff::EmptyReferenceNode placeholder (parent != nullptr ? parent->getRepository() : nullptr);
    placeholder.rename (name);
    placeholder.setCanHaveChildren (folder);

    stuff::CreateNodeCommand create (placeholder, parentUri);
    auto result = create.execute();

    if (result != nullptr && result->getCode() == 0)
    {
        created = create.getCreatedNode();
        createdUri = create.getCreatedUri();
    }

    return result;
}
} // namespace

//==============================================================================
CreatePlaylistCommandBase::CreatePlaylistCommandBase (const stuff::Uri& parent, const juce::String& requested)
    : parentUri (parent), name (requested)
{
}

std::unique_ptr<lube::CommandResult> CreatePlaylistCommandBase::create (bool& wasDefault)
{
    wasDefault = name.isEmpty();

    if (wasDefault)
        name = getDefaultName();

    core::Ref<stuff::Node> created;
    auto result = createNode (parentUri, name, false, created, createdUri);

    if (result->getCode() == 0 && wasDefault && created != nullptr && created->isRenamable())
        created->requestRename();

    return result;
}

std::unique_ptr<lube::CommandResult> CreatePlaylistCommandBase::execute()
{
    bool wasDefault = false;
    return create (wasDefault);
}

//==============================================================================
CopySampleBankCommand::CopySampleBankCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& requested)
    : CreatePlaylistCommandBase (parent, requested), sourceUri (source)
{
}

juce::String CopySampleBankCommand::getDefaultName()
{
    const auto source = stuff::findNode (sourceUri);
    return source != nullptr ? source->getName() + "-copy" : juce::String();
}

std::unique_ptr<lube::CommandResult> CopySampleBankCommand::execute()
{
    const auto source = stuff::findNode (sourceUri);

    if (source == nullptr)
        return std::make_unique<lube::Status> (11, "OK");

    if (name.isEmpty())
        name = getDefaultName();

    core::Ref<stuff::Node> created;
    auto result = createNode (parentUri, name, false, created, createdUri);

    if (result->getCode() != 0)
        return result;

    stuff::CopyRowsCommand copy (stuff::Uri (source->getUri(), stuff::AllQuery()), createdUri);
    result = copy.execute();

    if (result->getCode() == 0 && created != nullptr)
        created->requestRename();

    return result;
}

//==============================================================================
CreatePlaylistFolderCommand::CreatePlaylistFolderCommand (const stuff::Uri& parent, const juce::String& requested)
    : parentUri (parent), name (requested)
{
}

std::unique_ptr<lube::CommandResult> CreatePlaylistFolderCommand::execute()
{
    if (name.isEmpty())
        name = TRANS ("Untitled Folder");

    core::Ref<stuff::Node> created;
    auto result = createNode (parentUri, name, true, created, createdUri);

    if (result->getCode() == 0 && created != nullptr && created->isRenamable())
        created->requestRename();

    return result;
}

} // namespace tracks
