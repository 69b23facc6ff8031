#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace stuff
{

/** The program-wide source of the small buttons on the browser's bars: the filters bar's
    navigation toggle, the refresh button, the spotlight's property button and the button
    beside a repository's title. A skin may supply each kind through a factory callback; without
    one, a plain text button with a fixed component name and a one-letter caption stands in.
    Every button made is the caller's.

    Made on first use under a lock (a call made while it is being made answers null) and
    deleted at shutdown with JUCE's other DeletedAtShutdown objects; a use after that makes a
    new one. Message thread, except getInstance. */
class SkinManager : public juce::DeletedAtShutdown
{
public:
    /** Positions of the factory callbacks; the others are unused. */
    enum ButtonKind
    {
        navigationButton = 0,
        refreshButton = 1,
        spotlightButton = 4,
        repositoryButton = 5,
        numButtonKinds = 7
    };

    /** Answers a new button (the caller's), or null to let the fallback stand in. The
        repository kind gets the repository's scheme; the others an empty text. */
    using ButtonFactory = std::function<std::unique_ptr<juce::Button> (const juce::String& argument)>;

    ~SkinManager() override;

    static SkinManager* getInstance();

    /** "DefaultNavigationButton" "F", which toggles its state when clicked. */
    std::unique_ptr<juce::Button> createNavigationButton();
    /** "DefaultRefreshButton" "R". */
    std::unique_ptr<juce::Button> createRefreshButton();
    /** "SpotlightButton" "S". */
    std::unique_ptr<juce::Button> createSpotlightButton();
    /** "PaneCloseButton" "C", whatever the scheme. */
    std::unique_ptr<juce::Button> createRepositoryButton (const juce::String& scheme);

    /** Sets (or clears, with an empty function) the callback of a kind. */
    void setButtonFactory (ButtonKind kind, ButtonFactory factory);

private:
    SkinManager();

    std::unique_ptr<juce::Button> create (ButtonKind kind, const juce::String& argument, const char* name, const char* caption,
                                          bool toggles);

    std::vector<ButtonFactory> factories;

    JUCE_DECLARE_NON_COPYABLE (SkinManager)
};

} // namespace stuff
