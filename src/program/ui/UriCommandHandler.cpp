#include "program/ui/UriCommandHandler.h"

#include "core/OutsideText.h"

#include <algorithm>

#include "program/BrelvoxProgram.h"
#include "program/CollectionInput.h"
#include "program/ui/ProgramEditor.h"

#include "control/ControlCenter.h"
#include "core/AddressText.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "maquillage/LayoutManager.h"
#include "remote_media/ServiceManager.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks/Track.h"
#include "velqa/ui/desk/AvailablePlayer.h"
#include "velqa/ui/desk/CollectionTrackLookup.h"
#include "velqa/ui/desk/SessionComponent.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace brelvox
{

namespace
{

/** Starts a deck once the track put into it has loaded: the deck loads a new track after its
    track port is set, and a start asked before the load ends is lost with the track it replaces.
    Looks every 50 ms and gives up after a minute, or when the deck has another track or is
    gone (it is looked up by its index each time). Deletes itself. Message thread. */
class PlayWhenLoaded : private juce::Timer
{
public:
    static void start (velqa::Player& player, const core::Ref<tracks::Track>& track)
    {
        if (player.isLoaded() && ! player.isLoading() && player.getTrackPort().getValue() == track)
            player.play();
        else
            new PlayWhenLoaded (player.getDeckIndex(), track);
    }

private:
    PlayWhenLoaded (int deck, const core::Ref<tracks::Track>& loadedTrack) : deckIndex (deck), track (loadedTrack) { startTimer (50); }

    void timerCallback() override
    {
        auto* player = velqa::getPlayer (deckIndex);

        if (player == nullptr || player->getTrackPort().getValue() != track || ++looks > 1200)
        {
            delete this;
            return;
        }

        if (player->isLoaded() && ! player->isLoading())
        {
            player->play();
            delete this;
        }
    }

    const int deckIndex;
    const core::Ref<tracks::Track> track;
    int looks = 0;
};

/** The music node of the collection the program has open; null without one. */
core::Ref<stuff::Node> openCollectionMusic()
{
    auto* input = getCollectionInput();
    const auto collection = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
    const auto root = collection != nullptr ? collection->getRootNode() : core::Ref<stuff::Node>();

    if (root == nullptr)
        return {};

    root->loadChildren();
    return root->getChildAt (0);
}

// A second start joins its arguments with blanks and puts an argument that holds a blank in
// double quotes, so a command with a blank in it arrives as one quoted argument: without the
// quotes it is the address that was meant.
juce::String withoutEnclosingQuotes (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.length() >= 2 && trimmed.startsWithChar ('"') && trimmed.endsWithChar ('"'))
        return trimmed.substring (1, trimmed.length() - 1);

    return trimmed;
}

} // namespace

UriCommandHandler::UriCommandHandler (control::ControlCenter* centre, maquillage::LayoutManager* layout) noexcept
    : controlCenter (centre),
      layoutManager (layout)
{
}

void UriCommandHandler::handleUri (const juce::String& received) const
{
    const auto text = withoutEnclosingQuotes (received);

    // The services' answer does not change what follows: a login page's answer is no command,
    // and a command is no service's business.
    if (auto* services = remote_media::ServiceManager::getInstance())
        services->handleUrl (text);

    // juce::URL decodes parameters into unchecked UTF-8; the address is taken apart by the
    // program's own reader instead.
    const auto url = core::splitAddress (text);
    const auto& command = url.domain;

    if (command == "maquillage")
        runScript (url.getParameter ("script"));
    else if (command == "addremotetrack")
        addRemoteTrack (url.getParameter ("service"), url.getParameter ("id"), url.getParameter ("action"));
    else if (command == "control")
        sendControl (url.getParameter ("name"), url.getParameter ("value"), url.getParameter ("type"));

    // "setting" is recognised but changes nothing: no outside program may rewrite the user's
    // settings. Every other command is ignored.
}

void UriCommandHandler::openUri (BrelvoxProgram& program, const juce::String& text)
{
    if (auto* editor = program.getMainEditor())
        editor->handleUri (text);
    else
        UriCommandHandler (program.getControlCenter(), nullptr).handleUri (text);
}

juce::String UriCommandHandler::makeRemoteTrackAddress (const juce::String& service, const juce::String& id)
{
    return "remote-track://" + juce::URL::addEscapeChars (service, true) + "/id/" + juce::URL::addEscapeChars (id, true);
}

std::optional<control::ControlAction> UriCommandHandler::makeControlAction (const juce::String& type, const juce::String& value)
{
    using control::ControlAction;
    using control::ControlValue;

    if (type == "normal")
    {
        const auto number = core::doubleFromText (value);

        // "nan", "inf" and "1e999" all read as numbers; none of them may reach a control.
        if (! std::isfinite (number))
            return std::nullopt;

        return ControlAction (ControlAction::setNormal, ControlValue::makeNormal (number));
    }

    if (type == "integer")
        return ControlAction (ControlAction::setInteger, ControlValue::makeInteger (core::intFromText (value)));

    if (type == "logic")
        return ControlAction (ControlAction::setLogic, ControlValue::makeLogic (core::intFromText (value) > 0));

    if (type == "string")
        return ControlAction (ControlAction::setString, ControlValue::makeString (value));

    if (type == "trigger")
        return ControlAction (ControlAction::trigger);

    return std::nullopt;
}

void UriCommandHandler::runScript (const juce::String& script) const
{
    if (layoutManager != nullptr)
        layoutManager->executeScript (script);
}

void UriCommandHandler::addRemoteTrack (const juce::String& serviceName, const juce::String& id, const juce::String& action) const
{
    // The service's own spelling of its name: the remote-track locations carry that one.
    auto service = serviceName;

    if (auto* services = remote_media::ServiceManager::getInstance())
    {
        const auto list = services->getServiceList();
        const auto found = std::find_if (list.begin(), list.end(), [&] (const auto& target) { return target.name.equalsIgnoreCase (serviceName); });

        if (found != list.end())
            service = found->name;
    }

    const auto trackAddress = makeRemoteTrackAddress (service, id);
    stuff::Uri uri (trackAddress);

    velqa::collectionTrackLookup (uri);

    auto node = stuff::findNode (uri);
    auto* provider = stuff::getNodeCommandProvider();

    if (provider == nullptr)
        return;

    std::unique_ptr<lube::Command> command;

    if (node != nullptr)
    {
        command = provider->createCommand (node->getUri(), juce::StringArray (trackAddress));
    }
    else
    {
        // The collection does not hold the track: the "/id/" location alone names no stream, so
        // the track is imported into the collection's music through its service (a browse of
        // that location gives the track with its download address) and loaded from there.
        node = openCollectionMusic();

        if (node != nullptr)
            command = provider->getImportFilesCommand (node->getUri(), juce::StringArray (trackAddress));
    }

    if (command == nullptr)
        return;

    if (const auto status = command->execute(); status != nullptr && ! status->isOk())
        return;

    if (action != "load" && action != "loadAndPlay")
        return;

    // The command's result is the selection of the rows it placed in the node.
    const auto* move = dynamic_cast<const stuff::MoveCommand*> (command.get());

    if (move == nullptr || move->getTargetIds().isEmpty())
        return;

    auto* player = velqa::findAvailablePlayer();

    if (player == nullptr)
        return;

    core::Ref<tracks::Track> track (dynamic_cast<tracks::Track*> (node->getRows()->findRow (move->getTargetIds().getId (0))));

    if (track == nullptr)
        return;

    player->getTrackPort().setValue (track);

    if (action == "loadAndPlay")
        PlayWhenLoaded::start (*player, track);
}

void UriCommandHandler::sendControl (const juce::String& name, const juce::String& value, const juce::String& type) const
{
    if (controlCenter == nullptr)
        return;

    const auto action = makeControlAction (type, value);

    if (! action.has_value())
        return;

    // A name the translator does not know leaves the nil address, which reaches no control.
    control::ControlAddress address;

    if (auto* translator = controlCenter->getAliasTranslator(); translator == nullptr || ! translator->getAddressForAlias (name, address))
        address = control::ControlAddress();

    const control::Modifiers noModifiers;
    controlCenter->perform (control::ControlCommand (address, *action), noModifiers);
}

} // namespace brelvox
