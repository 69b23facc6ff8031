// What a drag leaves on the browser, a deck or a sample pad, read as the drop targets read it.
// The first byte chooses what was dropped:
//   even: a file list (one path a line), as the window system hands it over: the collection's
//         and the browsing framework's node command providers turn it into an import, and only
//         when every entry is an absolute path;
//   odd:  a drag's description text, which may come from another program: the drag-and-drop
//         pool and the address reading give the dropped address, the providers the command a
//         deck or a node builds from it, and the pads read it as a pad's name.
// The commands are built, not run: running an import would walk whatever folders the input
// names.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "lube/types/ObjectType.h"
#include "stuff/Command.h"
#include "stuff/DragAndDropDataPool.h"
#include "stuff/FileImport.h"
#include "stuff/Uri.h"
#include "tracks-db/RepositorySchemes.h"
#include "velqa/ui/player/PlayerDropZone.h"
#include "velqa/ui/sampler/SamplePadComponent.h"
#include "vmod/NodeCommandProvider.h"

#include <cstdlib>

namespace
{
// The nodes a drop lands on: a playlist, the collection's music and a folder of the file
// browser.
const char* const nodeTexts[] = { "db://local/Playlists/Warm up", "db://local/~", "files:///home/dj/Music" };

struct Providers
{
    Providers()
    {
        // Two pooled drags, as the browser's rows and tree leave them.
        auto& pool = pool_;
        rowsKey = pool.add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>,
                                         stuff::Uri ("db://local/~?artist=Ada")));
        nodeKey = pool.add (lube::Value (std::in_place_type<lube::ObjectValType<stuff::Uri>>,
                                         stuff::Uri ("db://local/Playlists/Warm up")));
    }

    stuff::DragAndDropDataPool& pool_ = *stuff::DragAndDropDataPool::getInstance();
    core::Ref<stuff::NodeCommandProvider> framework { new stuff::NodeCommandProvider() };
    core::Ref<vmod::NodeCommandProvider> collection { new vmod::NodeCommandProvider() };
    juce::String rowsKey, nodeKey;
};

Providers& providers()
{
    static auto* made = new Providers();
    return *made;
}

bool allAbsolute (const juce::StringArray& paths)
{
    for (const auto& path : paths)
        if (! juce::File::isAbsolutePath (path))
            return false;

    return ! paths.isEmpty();
}

void dropFiles (const juce::String& text)
{
    juce::StringArray files;
    files.addLines (text);
    files.removeRange (256, files.size());

    for (const auto* nodeText : nodeTexts)
    {
        const stuff::Uri node (nodeText);

        for (auto* provider : { static_cast<stuff::NodeCommandProvider*> (providers().framework.get()),
                                static_cast<stuff::NodeCommandProvider*> (providers().collection.get()) })
        {
            const auto command = provider->createCommand (node, files);

            // A list that starts with an address is a drag of rows or nodes, not of files.
            if (command != nullptr && dynamic_cast<stuff::ImportFilesRowsCommand*> (command.get()) != nullptr
                && (stuff::Uri (files[0]).isValid() || ! allAbsolute (files)))
                std::abort();

            zindo::fuzz::keep (command.get());
            zindo::fuzz::keep (provider->canImportFiles (node, files));
        }
    }
}

void dropDescription (const juce::String& description)
{
    const auto dropped = stuff::NodeCommandProvider::resolveDescription (description);
    zindo::fuzz::keep (dropped.toString().length());

    // A deck asks for the command of the open collection's root; a node for its own.
    for (const auto* nodeText : nodeTexts)
    {
        const stuff::Uri node (nodeText);
        zindo::fuzz::keep (providers().framework->createCommand (node, { description, "-1" }).get());
        zindo::fuzz::keep (providers().collection->createCommand (node, { description, "-1" }).get());
    }

    const auto pad = velqa::SamplePadComponent::parseDragDescription (description);

    if (pad.has_value() && (pad->first < 0 || pad->first > 9 || pad->second < 0 || pad->second > 9))
        std::abort();

    // A deck takes a pad's sample only from the two samplers.
    if (velqa::PlayerDropZone::isSamplePadReference (description)
        && ! (pad.has_value() && (pad->first == 1 || pad->first == 2)))
        std::abort();
}
} // namespace

ZINDO_FUZZ_TARGET
{
    // The message manager only: JUCE's shutdown objects would outlive a static initialiser.
    static const bool ready = [] {
        juce::MessageManager::getInstance();
        return true;
    }();
    zindo::fuzz::keep (ready);

    if (size == 0)
        return 0;

    auto& made = providers();
    const auto text = core::utf8OrLatin1Text (data + 1, std::min (size - 1, std::size_t (1) << 16));

    if (data[0] % 2 == 0)
        dropFiles (text);
    else
        dropDescription (data[0] % 4 == 1 ? text : (data[0] % 8 == 3 ? made.rowsKey : made.nodeKey) + text);

    return 0;
}
