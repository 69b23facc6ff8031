#pragma once

#include "babylon/Localisation.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Delayed.h"
#include "stuff/Node.h"
#include "stuff/RepositoryHeaders.h"
#include "stuff/UriPort.h"
#include "vice/RetractableComponentList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace vmod
{

/** The information pane's list of sections, for the address it follows: when the node or the
    one-or-several state of the selection changes it takes the section factory's sections for
    them and opens those that "Info Sections" names; otherwise it only hands the sections the new
    rows. Each toggle saves the open state there. Nothing is rebuilt while a modal component is
    active. The sections belong to the factory. Message thread only. */
class InfoContentComponent : public vice::RetractableComponentList,
                             public pipes::ComponentPortHolder,
                             public babylon::LocalisationListener
{
public:
    /** The background under the information look and feel. */
    static constexpr int backgroundColourId = 0x20900104;

    explicit InfoContentComponent (settings::SettingsManager* settings = nullptr);
    ~InfoContentComponent() override;

    juce::String getName() const override { return "InfoContentComponent"; }

    pipes::Input<stuff::UriPort> uriInput;

    /** 0 without rows, 1 for one row, 2 for several, at the last rebuild. */
    int getLastCountClass() const noexcept { return lastCountClass; }
    /** How many times the list was rebuilt. */
    int getNumRebuilds() const noexcept { return numRebuilds; }
    /** The address handled last (empty before the first). */
    const stuff::Uri& getLastUri() const noexcept { return lastUri; }
    /** The rows handed to the sections last. */
    const core::Ref<stuff::Rows>& getLastRows() const noexcept { return lastRows; }

    /** The ports-changed operation, also for a caller that gives the rows itself. */
    void show (const stuff::Uri& uri, const core::Ref<stuff::Node>& node, const core::Ref<stuff::Rows>& rows);

    void languageChanged (babylon::Localisation*) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;

    /** The open state as stored: declaration, UTF-8, line wrap 60. */
    static juce::String writeState (const juce::XmlElement& state);

protected:
    void portsChanged() override;
    void sectionToggled (int index) override;

private:
    void restoreOpenState();

    settings::SettingsManager* settings;
    stuff::Uri lastUri;
    core::Ref<stuff::Node> lastNode;
    int lastCountClass = 0;
    int numRebuilds = 0;
    core::Ref<stuff::Rows> lastRows;
    juce::Colour background;
    bool hasBackground = false;

    JUCE_DECLARE_NON_COPYABLE (InfoContentComponent)
};

/** Scrolls the content vertically; the content always fills the visible width. */
class InfoPaneViewport : public juce::Viewport
{
public:
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
};

/** The tool the dock's Info button opens: a title bar "Info" over the scrolling list of
    information sections, which follows the collection's address 250 ms after its last change.
    Message thread only. */
class InfoPane : public juce::Component
{
public:
    static constexpr int delayMs = 250;
    static constexpr int headerHeight = 25;
    static constexpr int fillColourId = 0x2020010d;
    static constexpr int stripColourId = 0x20100100;
    static constexpr int lineColourId = 0x20100102;

    explicit InfoPane (settings::SettingsManager* settings = nullptr);
    ~InfoPane() override;

    /** The owner connects it to the tool dock's address input. */
    pipes::Delayed<stuff::UriPort, pipes::DelayFromLast> delayedUriPort { delayMs };

    stuff::DefaultRepositoryHeaderComponent& getHeader() noexcept { return header; }
    InfoPaneViewport& getViewport() noexcept { return viewport; }
    InfoContentComponent& getContent() noexcept { return content; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    stuff::DefaultRepositoryHeaderComponent header { "Info" };
    InfoPaneViewport viewport;
    InfoContentComponent content;

    JUCE_DECLARE_NON_COPYABLE (InfoPane)
};

} // namespace vmod
