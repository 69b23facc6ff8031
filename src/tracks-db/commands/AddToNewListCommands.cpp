#include "tracks-db/commands/AddToNewListCommands.h"

#include "lube/types/ObjectType.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks_db
{

namespace
{
ListNamePrompt& installedPrompt()
{
    static ListNamePrompt prompt;
    return prompt;
}

std::optional<juce::String> askName (const juce::String& title, const juce::String& prompt, const juce::String& name)
{
    if (installedPrompt())
        return installedPrompt() (title, prompt, name);

    juce::AlertWindow window (title, prompt, juce::MessageBoxIconType::NoIcon);
    window.addTextEditor ("NameEditor", name);
    window.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (window.runModalLoop() != 1)
        return std::nullopt;

    return window.getTextEditorContents ("NameEditor");
}

std::unique_ptr<lube::CommandResult> status (int code)
{
    return std::make_unique<lube::Status> (code, "OK");
}
} // namespace

void setListNamePrompt (ListNamePrompt prompt)
{
    installedPrompt() = std::move (prompt);
}

AddToNewListCommand::AddToNewListCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name, Texts listTexts)
    : sourceUri (source), parentUri (parent), requestedName (name), texts (std::move (listTexts))
{
}

std::unique_ptr<lube::CommandResult> AddToNewListCommand::execute()
{
    const auto parent = stuff::findNode (parentUri);

    if (parent == nullptr)
        return status (3);

    auto name = requestedName.isNotEmpty() ? requestedName : TRANS (texts.defaultName);
    auto prompt = TRANS (texts.firstPrompt);

    for (;;)
    {
        name = parent->makeUniqueChildName (name);
        const auto typed = askName (TRANS (texts.title), prompt, name);

        if (! typed.has_value())
            return status (0);

        name = typed->trim();
        prompt = TRANS (texts.takenPrompt);

        if (name.isNotEmpty() && ! parent->hasChildNamed (name))
            break;

        if (name.isEmpty())
            name = TRANS (texts.defaultName);
    }

    stuff::EmptyReferenceNode placeholder (parent->getRepository());
    placeholder.rename (parent->makeUniqueChildName (name));
    placeholder.setCanHaveChildren (false);

    stuff::CreateNodeCommand create (placeholder, parentUri);
    auto created = create.execute();

    if (created->getCode() != 0 || create.getCreatedNode() == nullptr)
        return created;

    createdUri = create.getCreatedUri();
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    auto* provider = stuff::getNodeCommandProvider();

    if (pool == nullptr || provider == nullptr)
        return status (0);

    const auto key = pool->add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>, sourceUri));
    auto drop = provider->getDropCommand (*create.getCreatedNode(), key, 16, -1);

    if (drop == nullptr)
        return status (0);

    return drop->execute();
}

AddToNewPlaylistCommand::AddToNewPlaylistCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name)
    : AddToNewListCommand (source, parent, name,
                           { "add-new-playlist", "Untitled Playlist", "Create New Playlist", "Please enter a name for the new playlist",
                             "There is already a playlist with the given name. Please enter a different name." })
{
}

AddToNewSampleBankCommand::AddToNewSampleBankCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name)
    : AddToNewListCommand (source, parent, name,
                           { "add-new-samplebank", "Untitled Sample Bank", "Create New Sample Bank",
                             "Please enter a name for the new sample bank",
                             "There is already a sample bank with the given name. Please enter a different name." })
{
}

} // namespace tracks_db
