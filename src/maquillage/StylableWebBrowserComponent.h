#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace maquillage
{

/** The "webbrowser" element: the page of its last allowed "url" param. Addresses come from
    skins and from markup that scripts build, so only "http" and "https" addresses open, and
    "file" addresses inside the loaded skin's folder; any other is ignored.

    This build carries no web engine (JUCE's browser on Linux needs WebKit2GTK and GTK in every
    program that links the toolkit): the element shows the address it would open and says that
    pages cannot be shown here. Message thread only. */
class StylableWebBrowserComponent : public juce::Component, public ComponentAdditionalBehaviour
{
public:
    juce::String getElementName() const override { return "webbrowser"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    bool interceptsMouseClicks() const override { return true; }

    /** Opens the address when it is allowed; false (and nothing changes) otherwise. */
    bool goToURL (const juce::String& address);

    /** The address shown; empty before the first allowed one. */
    const juce::String& getCurrentURL() const noexcept { return currentUrl; }

    /** Whether the address may be opened: http and https, or a file inside the skin folder
        (null: no file address is allowed). */
    static bool isAllowedAddress (const juce::String& address, const juce::File& skinFolder);

    void paint (juce::Graphics& g) override;

    static constexpr const char* unavailableText = "Web pages cannot be shown in this version of the program.";

private:
    juce::String currentUrl;
};

} // namespace maquillage
