#pragma once

#include "control/ControlAction.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace control
{
class ControlCenter;
}

namespace maquillage
{
class LayoutManager;
}

namespace brelvox
{

class BrelvoxProgram;

/** Carries out the texts that reach the running program from outside: the command line of a
    second start, an address of the program's own URL scheme that the system routes to it, the
    answer of an online service's login page.

    Every text is first offered to the online services, whatever they answer. It is then read
    as an address, scheme://command?name=value&name=value: the scheme is not looked at, the
    parameters are percent-decoded, and a missing parameter reads as an empty text. The
    commands, compared exactly:
    - "maquillage" (script): the skin runs the script; nothing without a skin;
    - "addremotetrack" (service, id, action): the remote track is resolved through the open
      collection and its node's command (a track the collection does not hold is imported into
      its music through its service, which gives it its stream), and with the action "load" or
      "loadAndPlay" loaded onto the first deck that takes a track (and played, once loaded, with
      "loadAndPlay");
    - "control" (name, value, type): a control action goes to the named control through the
      control centre; the types are "normal", "integer", "logic", "string" and "trigger";
    - "setting" (name, value): recognised, but changes nothing.
    Anything else, and anything that cannot be carried out, is dropped without a word: the
    sender is another program, and the user did not ask for a message.

    The texts come from outside, so nothing in them is trusted: a number that is not finite
    sends nothing, integers beyond 32 bits stop at the nearest limit, and the service and id of
    a remote track are percent-encoded before they become part of an address.

    Message thread only. */
class UriCommandHandler
{
public:
    /** Neither is owned, and either may be null: without a control centre "control" sends
        nothing, without a layout manager (no skin loaded) "maquillage" runs nothing. */
    UriCommandHandler (control::ControlCenter* controlCenter, maquillage::LayoutManager* layoutManager) noexcept;

    /** Offers the text to the online services, then carries out the command it holds. */
    void handleUri (const juce::String& text) const;

    /** What the program does with a handed-over text: the main editor's handler reads it;
        without an editor it is read all the same with the program's control centre, but no
        skin runs scripts. */
    static void openUri (BrelvoxProgram& program, const juce::String& text);

    /** "remote-track://" + service + "/id/" + id, service and id percent-encoded so that a
        "/", "?" or "#" in them cannot change the address's path or query. */
    static juce::String makeRemoteTrackAddress (const juce::String& service, const juce::String& id);

    /** The action that a "control" command of the type sends with the value text, or none for
        an unknown type or a value that must not reach a control. */
    static std::optional<control::ControlAction> makeControlAction (const juce::String& type, const juce::String& value);

private:
    void runScript (const juce::String& script) const;
    void addRemoteTrack (const juce::String& service, const juce::String& id, const juce::String& action) const;
    void sendControl (const juce::String& name, const juce::String& value, const juce::String& type) const;

    control::ControlCenter* controlCenter;
    maquillage::LayoutManager* layoutManager;
};

} // namespace brelvox
