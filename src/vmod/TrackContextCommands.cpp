#include "vmod/TrackContextCommands.h"

#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionPanelSingletons.h"
#include "vmod/CommandFactories.h"
#include "vmod/DeckMode.h"
#include "vmod/MissingTracksEditor.h"

#include "lube/CommandPopupMenu.h"
#include "remote_media/ServiceManager.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"
#include "stuff/RowsCommands.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/commands/AddToNewListCommands.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "tracks-db/missing/MissingTrackSteps.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/list/TrackListNode.h"

#include <algorithm>

namespace vmod
{

namespace
{
namespace ids = tracks::TrackPropertyIds;

core::Ref<tracks_db::Collection> openCollection()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    return input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
}

stuff::Row* firstRow (const TrackSelection& selection)
{
    return selection.getRows() != nullptr ? selection.getRows()->getRow (0) : nullptr;
}

/** "Relocate": asks for the one track's new file and moves it there. */
class RelocateCommand : public lube::Command
{
public:
    explicit RelocateCommand (const stuff::Uri& rows) : uri (rows) {}

    juce::String getName() const override { return "relocate"; }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        const auto collection = openCollection();
        auto* track = tracks_db::trackAt (uri);
        const auto music = collection != nullptr ? collection->getMusicRows() : nullptr;

        if (track == nullptr || music == nullptr)
            return std::make_unique<lube::Status> (11, "No track");

        const auto path = track->getValue (ids::fullpath).toString();
        return std::make_unique<lube::CommandResult> (tracks_db::relocateTrack (*music, *track, path) ? 0 : 1);
    }

private:
    const stuff::Uri uri;
};

/** The item of a factory without its function: chosen, it does nothing. */
class NoCommand : public lube::Command
{
public:
    juce::String getName() const override { return "none"; }
    std::unique_ptr<lube::CommandResult> execute() override { return nullptr; }
};

std::unique_ptr<lube::Command> orNothing (std::unique_ptr<lube::Command> command)
{
    if (command == nullptr)
        return std::make_unique<NoCommand>();
    return command;
}

/** A sub-menu's items belong to the root menu; the sub-menu is added under its text only when
    it got an item. */
struct SubMenu
{
    lube::CommandPopupMenu& root;
    lube::CommandPopupMenu menu;
    int items = 0;

    void add (const juce::String& text, std::unique_ptr<lube::Command> command, bool enabled,
              const juce::Image& image = {})
    {
        ++items;
        menu.addCommandIn (root, text, orNothing (std::move (command)), enabled, image);
    }
};

/** Adds an item whose command may be missing. */
void addItem (lube::CommandPopupMenu& menu, const juce::String& text, std::unique_ptr<lube::Command> command, bool enabled,
              const juce::Image& image = {})
{
    menu.addCommand (text, orNothing (std::move (command)), enabled, image);
}

void fillTargets (SubMenu& into, stuff::Node& node, const stuff::Uri& selection, TransferFactory factory, bool sorted)
{
    node.loadChildren();

    std::vector<core::Ref<stuff::Node>> containers, lists;
    for (int i = 0; i < node.getNumChildren(); ++i)
        if (auto child = node.getChildAt (i))
        {
            child->loadChildren();
            (child->canHaveChildren() ? containers : lists).push_back (child);
        }

    if (sorted)
        if (auto* provider = stuff::getNodeCommandProvider())
            if (const auto order = provider->getChildrenOrder (node))
            {
                const auto less = [&order] (const core::Ref<stuff::Node>& a, const core::Ref<stuff::Node>& b) { return order (*a, *b); };
                std::stable_sort (containers.begin(), containers.end(), less);
                std::stable_sort (lists.begin(), lists.end(), less);
            }

    for (const auto& container : containers)
    {
        SubMenu nested { into.root, {} };
        fillTargets (nested, *container, selection, factory, sorted);

        if (nested.items > 0)
        {
            into.menu.addSubMenu (container->getDisplayName(), nested.menu);
            ++into.items;
        }
    }

    for (const auto& list : lists)
        into.add (list->getDisplayName(), factory (selection, list->getUri()), true);
}

void addTargetSubmenu (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TransferFactory factory, bool playlists)
{
    SubMenu sub { menu, {} };

    if (const auto collection = openCollection())
        if (const auto node = stuff::findNode (playlists ? collection->getPlaylistsUri() : collection->getSampleBanksUri()))
            fillTargets (sub, *node, selection, factory, playlists);

    menu.addSubMenu (juce::translate (playlists ? "Add to Playlist" : "Add to Sample Bank"), sub.menu, true);
}

stuff::Uri collectionUri (stuff::Uri (tracks_db::Collection::*which)() const)
{
    const auto collection = openCollection();
    return collection != nullptr ? ((*collection).*which)() : stuff::Uri();
}
} // namespace

//==============================================================================
TrackSelection::TrackSelection (const stuff::Uri& selection) : uri (selection)
{
    rows = stuff::findRows (uri, true);
    count = rows != nullptr ? rows->getSize() : 0;
}

bool TrackSelection::isSingleMissing()
{
    if (count != 1)
        return false;

    if (! missingKnown)
    {
        missingKnown = true;

        if (auto* row = firstRow (*this))
        {
            tracks_db::checkTrackAvailability (*row);
            missing = tracks_db::isTrackMissing (row);
        }
    }

    return missing;
}

bool TrackSelection::isSingleBeingAnalysed() const
{
    if (count != 1)
        return false;

    const auto* track = dynamic_cast<tracks_db::CollectionTrack*> (tracks_db::trackAt (uri));
    const int status = track != nullptr ? track->getAnalysisStatus() : 0;
    return status == tracks_db::analysisQueued || status == tracks_db::analysisStarted;
}

//==============================================================================
std::unique_ptr<lube::Command> createExportCommand (const stuff::Uri& selection, const stuff::Uri& target)
{
    return std::make_unique<stuff::ExportRowsCommand> (selection, target);
}

std::unique_ptr<lube::Command> createRoutedExportCommand (const stuff::Uri& selection, const stuff::Uri& target)
{
    const auto collection = openCollection();
    if (collection == nullptr)
        return nullptr;

    return std::make_unique<stuff::RoutedExportRowsCommand> (selection, collection->getRootUri(), target);
}

std::unique_ptr<lube::Command> createImportAsTrackCommand (const stuff::Uri& selection, const stuff::Uri& target)
{
    return std::make_unique<tracks::ImportTrackAndSetTypeCommand> (selection, target, 0);
}

std::unique_ptr<lube::Command> createImportAsSampleCommand (const stuff::Uri& selection, const stuff::Uri& target)
{
    return std::make_unique<tracks::ImportTrackAndSetTypeCommand> (selection, target, 1);
}

//==============================================================================
void addLoadPlayerABItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled)
{
    const bool on = enabled && ! AutoPlayController::isActive();
    auto* factory = getLoadPlayerCommandFactory();

    for (int deck = 0; deck < 2; ++deck)
        addItem (menu, juce::translate (deck == 0 ? "Load in Player A" : "Load in Player B"),
                 factory != nullptr ? factory->create (selection, deck, 0, 1, 1) : nullptr, on);
}

void addLoadDeckCDItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled)
{
    if (! velqa::readSettingFlag())
        return;

    for (int line = 2; line < 4; ++line)
    {
        if (velqa::readLineShowsPlayer (line))
        {
            auto* factory = getLoadPlayerCommandFactory();
            addItem (menu, juce::translate (line == 2 ? "Load in Player C" : "Load in Player D"),
                     factory != nullptr ? factory->create (selection, line, 0, 1, 1) : nullptr, enabled);
            continue;
        }

        auto* factory = getLoadSamplerCommandFactory();
        SubMenu pads { menu, {} };

        for (int pad = 0; pad < 8; ++pad)
            pads.add ("Pad " + juce::String (pad + 1), factory != nullptr ? factory->create (selection, line - 2, pad) : nullptr, enabled);

        menu.addSubMenu (juce::translate (line == 2 ? "Load in Sampler C" : "Load in Sampler D"), pads.menu, true);
    }
}

void addAnalysisItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TrackSelection& description)
{
    const bool enabled = ! description.isSingleMissing();

    if (description.isSingleBeingAnalysed())
    {
        auto* factory = getCancelAnalysisCommandFactory();
        addItem (menu, juce::translate ("Cancel Analysis"), factory != nullptr ? factory->create (selection) : nullptr, enabled);
        return;
    }

    auto* factory = getAnalysisCommandFactory();
    SubMenu sub { menu, {} };
    const auto item = [&] (const char* text, int options)
    { sub.add (juce::translate (text), factory != nullptr ? factory->create (selection, options) : nullptr, enabled); };

    item ("Analyze (User-Defined)", 0xFF);
    sub.menu.addSeparator();
    item ("Analyze Beatgrid/BPM only", 0x04);
    item ("Analyze Gain only", 0x08);
    item ("Analyze Peak only", 0x02);
    item ("Analyze Key only", 0x40);
    item ("Analyze All", 0x6F);

    menu.addSubMenu (juce::translate ("Analyze"), sub.menu, true);
}

void addPlaylistSubmenu (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TransferFactory factory)
{
    addTargetSubmenu (menu, selection, factory, true);
}

void addSampleBankSubmenu (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TransferFactory factory)
{
    addTargetSubmenu (menu, selection, factory, false);
}

void addNewSampleBankItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection)
{
    menu.addCommand (juce::translate ("Add to New Sample Bank"),
                     std::make_unique<tracks_db::AddToNewSampleBankCommand> (selection, collectionUri (&tracks_db::Collection::getSampleBanksUri),
                                                                             juce::String()),
                     true);
}

void addNewPlaylistItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection)
{
    menu.addCommand (juce::translate ("Add to New Playlist"),
                     std::make_unique<tracks_db::AddToNewPlaylistCommand> (selection, collectionUri (&tracks_db::Collection::getPlaylistsUri),
                                                                           juce::String()),
                     true);
}

void addPrepareItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory)
{
    addItem (menu, juce::translate ("Add to Prepare"), factory (selection, collectionUri (&tracks_db::Collection::getPrepareUri)), enabled);
}

void addAutoplayItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory)
{
    addItem (menu, juce::translate ("Add to Autoplay"), factory (selection, collectionUri (&tracks_db::Collection::getAutoPlayUri)), enabled);
}

void addCollectionTracksItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory)
{
    addItem (menu, juce::translate ("Add to collection tracks"), factory (selection, collectionUri (&tracks_db::Collection::getRootUri)), enabled);
}

void addCollectionSamplesItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory)
{
    addItem (menu, juce::translate ("Add to collection samples"), factory (selection, collectionUri (&tracks_db::Collection::getRootUri)),
             enabled);
}

void addSampleTypeItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool single)
{
    if (single)
    {
        const auto rows = stuff::findRows (selection, true);
        auto* row = rows != nullptr ? rows->getRow (0) : nullptr;
        const bool isSample = row != nullptr && row->getValue (ids::isSample).getBool();
        menu.addCommand (juce::translate (isSample ? "Set as Track" : "Set as Sample"), createSampleTypeCommand (selection, ! isSample), true);
        return;
    }

    menu.addCommand (juce::translate ("Set as Samples"), createSampleTypeCommand (selection, true), true);
    menu.addCommand (juce::translate ("Set as Tracks"), createSampleTypeCommand (selection, false), true);
}

void addShareItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool single)
{
    if (! single)
        return;

    const auto rows = stuff::findRows (selection, true);
    auto* row = rows != nullptr ? rows->getRow (0) : nullptr;
    auto* services = remote_media::ServiceManager::getInstance();

    if (row == nullptr || services == nullptr || ! row->getValue (ids::isRecording).getBool())
        return;

    const auto targets = services->getShareTargets (row->getValue (ids::fullpath).toString(), 6);

    if (targets.size() == 1)
    {
        const auto& target = targets.front();
        menu.addCommand (juce::translate ("Share on") + " " + target.name, createShareOnCommand (selection, target.name), true,
                         target.icon);
        return;
    }

    if (targets.size() > 1)
    {
        SubMenu sub { menu, {} };
        for (const auto& target : targets)
            sub.add (target.name, createShareOnCommand (selection, target.name), true, target.icon);
        menu.addSubMenu (juce::translate ("Share") + "...", sub.menu, true);
    }
}

std::unique_ptr<lube::Command> createRelocateCommand (const stuff::Uri& selection)
{
    return std::make_unique<RelocateCommand> (selection);
}

namespace
{
/** The missing tracks of a selection, or of a whole list, handed to the missing-tracks window;
    the collection's library is looked up when the command runs. */
class ResolveMissingCommand : public lube::Command
{
public:
    ResolveMissingCommand (const stuff::Uri& tracksOrList, bool wholeList) : uri (tracksOrList), whole (wholeList) {}

    juce::String getName() const override { return "resolveMissing"; }

    std::unique_ptr<lube::CommandResult> execute() override
    {
        const auto collection = openCollection();
        const auto music = collection != nullptr ? collection->getMusicRows() : nullptr;

        if (music == nullptr || music->getNode() == nullptr)
            return std::make_unique<lube::Status> (1, juce::translate ("The collection is not open"));

        const auto library = music->getNode()->getUri();
        auto editor = std::make_unique<MissingTracksEditor>();
        return whole ? tracks_db::makeResolveAllMissingTracksCommand (library, uri, std::move (editor))->execute()
                     : tracks_db::makeResolveMissingTracksCommand (library, uri, std::move (editor))->execute();
    }

private:
    const stuff::Uri uri;
    const bool whole;
};
} // namespace

std::unique_ptr<lube::Command> createResolveMissingCommand (const stuff::Uri& selection)
{
    return std::make_unique<ResolveMissingCommand> (selection, false);
}

std::unique_ptr<lube::Command> createResolveAllMissingCommand (const stuff::Uri& list)
{
    return std::make_unique<ResolveMissingCommand> (list, true);
}

std::unique_ptr<lube::Command> createShareOnCommand (const stuff::Uri& selection, const juce::String& serviceName)
{
    core::Ref<stuff::Node> history;
    const auto rows = stuff::findRows (selection, true);

    if (auto* row = rows != nullptr ? rows->getRow (0) : nullptr)
    {
        const auto session = row->getValue (ids::recordedSessionPath).toString();
        const auto collection = openCollection();

        if (collection != nullptr && session.startsWithChar ('/'))
            if (auto node = stuff::findNode (stuff::Uri (collection->getRootUri().getRoot(), stuff::Path (session))))
                if (dynamic_cast<tracks::TrackListNode*> (node.get()) != nullptr)
                    history = node;
    }

    return std::make_unique<tracks_db::SharOnCommand> (selection, history.get(), serviceName);
}

std::unique_ptr<lube::Command> createSampleTypeCommand (const stuff::Uri& selection, bool isSample)
{
    return std::make_unique<stuff::SetPropertiesRowsCommand> (selection, "isSample", lube::Value (isSample));
}

//==============================================================================
int compareNatural (const juce::String& a, const juce::String& b)
{
    auto pa = a.getCharPointer(), pb = b.getCharPointer();

    if (pa.isEmpty())
        return -b.length();

    const auto isDigit = [] (juce::juce_wchar c) { return c < 128 ? (c >= '0' && c <= '9') : juce::CharacterFunctions::isDigit (c); };
    const auto lower = [] (juce::juce_wchar c)
    { return c < 128 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : juce::CharacterFunctions::toLowerCase (c); };

    // Chunk by chunk: the longest run of digits, or of other characters, at each position.
    while (! pb.isEmpty())
    {
        const bool digitsA = isDigit (*pa), digitsB = isDigit (*pb);
        const bool inA = ! pa.isEmpty();

        if (inA && digitsA && digitsB)
        {
            // Numbers: the shorter run first (leading zeros count), then the first difference.
            auto ea = pa, eb = pb;
            int na = 0, nb = 0;
            while (! ea.isEmpty() && isDigit (*ea)) { ++ea; ++na; }
            while (! eb.isEmpty() && isDigit (*eb)) { ++eb; ++nb; }

            if (na != nb)
                return na - nb;

            for (; pa != ea; ++pa, ++pb)
                if (*pa != *pb)
                    return (int) *pa - (int) *pb;
        }
        else
        {
            // Other runs ignoring case; a run that ends first comes first.
            for (;;)
            {
                const bool endA = pa.isEmpty() || isDigit (*pa) != digitsA;
                const bool endB = pb.isEmpty() || isDigit (*pb) != digitsB;

                if (endA || endB)
                {
                    if (endA != endB)
                        return endA ? -1 : 1;
                    break;
                }

                if (const int d = (int) lower (*pa) - (int) lower (*pb); d != 0)
                    return d;

                ++pa;
                ++pb;
            }
        }

        if (pa.isEmpty())
            break;
    }

    return a.length() - b.length();
}

} // namespace vmod
