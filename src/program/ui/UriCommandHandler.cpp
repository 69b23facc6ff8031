#include "program/ui/UriCommandHandler.h"

#include "core/OutsideText.h"

#include "program/BrelvoxProgram.h"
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

#include <cmath>
#include <cstdint>
#include <limits>

namespace brelvox
{

namespace
{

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

void UriCommandHandler::addRemoteTrack (const juce::String& service, const juce::String& id, const juce::String& action) const
{
    const auto trackAddress = makeRemoteTrackAddress (service, id);
    stuff::Uri uri (trackAddress);

    velqa::collectionTrackLookup (uri);

    const auto node = stuff::findNode (uri);
    auto* provider = stuff::getNodeCommandProvider();

    if (node == nullptr || provider == nullptr)
        return;

    const auto command = provider->createCommand (node->getUri(), juce::StringArray (trackAddress));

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
        player->play();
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
