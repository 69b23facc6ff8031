#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace remote_media
{

/** The desktop's secret store (the Secret Service, through libsecret), holding one item per
    token setting: schema "org.zindo.Token", attributes "application" (the program's name) and
    "setting" (the setting's key in hexadecimal), label "Zindo <service> login", in the default
    collection. The attributes and the label hold no secret.

    Each call gives up after two seconds (a locked collection that nobody unlocks, a store that
    does not answer). Without a session bus (no DBUS_SESSION_BUS_ADDRESS and no
    $XDG_RUNTIME_DIR/bus) nothing is asked at all, so that GLib never starts a bus of its own.

    Blocks on D-Bus: never on the audio thread, never with a lock held that others wait for.
    Any other thread. */
namespace secrets
{
/** Whether a session bus is there to ask. */
bool hasSessionBus();

/** The stored text; nothing when the store could not be asked or gave an error, an empty
    text when it holds no such item. */
std::optional<juce::String> lookup (int settingKey);

/** True once the store holds the text. */
bool store (int settingKey, const juce::String& serviceName, const juce::String& text);

/** True once the store holds no such item. */
bool clear (int settingKey);
} // namespace secrets

} // namespace remote_media
