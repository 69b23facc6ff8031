#include "program/ui/PreferencesWindow.h"

#include "program/Accessors.h"
#include "program/ui/WindowBounds.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsFile.h"
#include "velqa/ui/settings/SettingsPanel.h"
#include "velqa/ui/widgets/Coloured.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

namespace brelvox
{

namespace
{
// The window's background, the skin's panel grey.
const juce::Colour background (0xff1e2126);

struct SessionState
{
    juce::Rectangle<int> lastBounds;
    juce::String lastPage;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

/** The skin's dark look: every text 4.5 : 1 or more on what it is drawn on. */
void applyColours (velqa::VelqaLookAndFeel& look)
{
    const juce::Colour text (0xffe6e8eb), field (0xff2a2d33), key (0xff3a3f48), lit (0xff4a5060);
    const std::pair<int, juce::Colour> table[] = {
        { 0x1000700, juce::Colour (0xff23262c) }, { 0x1000600, text }, { 0x1000601, juce::Colour (0xffa8acb4) },
        { 0x1000800, juce::Colours::white },      { 0x1000900, lit },  { 0x1000100, key },
        { 0x1000101, lit },                       { 0x1000102, text }, { 0x1000103, juce::Colours::white },
        { 0x1001800, background },                { 0x1001810, text }, { 0x1001820, lit },
        { 0x1000D00, key },                       { 0x1000C00, lit },  { 0x1000B00, field },
        { 0x1000A00, text },                      { 0x1000205, lit },  { 0x1000200, field },
        { 0x1000201, text },                      { 0x1000203, juce::Colours::white }, { 0x1000204, text },
        { 0x1002800, juce::Colour (0xff1a1c20) }, { 0x1002820, text }, { 0x1006501, text },
        { 0x1000281, text },                      { juce::ResizableWindow::backgroundColourId, background },
        { juce::ToggleButton::textColourId, text }, { juce::ToggleButton::tickColourId, text },
        // The sliders' values: on their boxes, and on the track and the bar of a bar slider.
        { juce::Slider::textBoxTextColourId, text }, { juce::Slider::textBoxBackgroundColourId, field },
        { juce::Slider::textBoxOutlineColourId, lit }, { juce::Slider::backgroundColourId, field },
        { juce::Slider::thumbColourId, lit },
    };

    for (const auto& [id, colour] : table)
        look.setColour (id, colour);
}

} // namespace

PreferencesWindow::PreferencesWindow (settings::SettingsManager* settingsStore)
    : juce::DialogWindow (makeTitle(), background, false, false),
      store (settingsStore != nullptr ? settingsStore : program::getSettingsManager())
{
    // Added here rather than by the base, whose construction cannot ask for this window's flags.
    setUsingNativeTitleBar (true);
    addToDesktop (getDesktopWindowStyleFlags());

    lookAndFeel = std::make_unique<velqa::VelqaLookAndFeel>();
    applyColours (*lookAndFeel);
    setLookAndFeel (lookAndFeel.get());

    jassert (store != nullptr);
    panel = new velqa::SettingsPanel (*store);
    // Its first page is made before it has this window: it takes the window's look now.
    panel->setLookAndFeel (lookAndFeel.get());
    panel->setSize (getContentSize().getWidth(), getContentSize().getHeight());
    setContentOwned (panel, true);
    panel->setWantsKeyboardFocus (true);

    if (session().lastPage.isNotEmpty())
        panel->showPage (session().lastPage);

    setResizable (true, false);

    const auto text = store->hasProperty (lastBoundsKey) && store->getProperty (lastBoundsKey).isString()
                          ? store->getProperty (lastBoundsKey).getString()
                          : juce::String();
    const auto stored = text.isNotEmpty() ? parseBounds (text) : std::nullopt;
    bool placed = false;

    if (stored.has_value())
    {
        juce::Array<juce::Rectangle<int>> monitors, windows;

        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            monitors.add (display.totalArea);

        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = desktop.getComponent (i); window != nullptr && window != this && window->isVisible())
                windows.add (window->getScreenBounds());

        if (isPlaceFree (*stored, monitors, windows))
        {
            setBounds (*stored);
            placed = true;
        }
    }

    if (! placed)
        centreWithSize (getWidth(), getHeight());

    constructing = false;
    setVisible (true);

    if (panel->isShowing())
        panel->grabKeyboardFocus();

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

PreferencesWindow::~PreferencesWindow()
{
    if (panel != nullptr)
        session().lastPage = panel->getCurrentPageName();

    juce::Desktop::getInstance().removeFocusChangeListener (this);
    clearContentComponent();
    setLookAndFeel (nullptr);
    lookAndFeel.reset();
}

juce::String PreferencesWindow::makeTitle()
{
    return TRANS ("%s Preferences").replace ("%s", program::getProgramName());
}

void PreferencesWindow::showPage (const juce::String& pageName)
{
    panel->showPage (pageName);
}

std::optional<juce::Rectangle<int>> PreferencesWindow::parseBounds (const juce::String& text)
{
    return parseWindowBounds (text);
}

bool PreferencesWindow::isPlaceFree (juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& monitors,
                                     const juce::Array<juce::Rectangle<int>>& windows)
{
    const auto centre = bounds.getCentre();
    bool onMonitor = false;

    for (const auto& monitor : monitors)
        onMonitor = onMonitor || monitor.contains (centre);

    if (! onMonitor)
        return false;

    for (const auto& window : windows)
        if (window.contains (centre))
            return false;

    return true;
}

juce::Rectangle<int> PreferencesWindow::getContentSize()
{
    return program::getPreferencesContentSize();
}

juce::String PreferencesWindow::getLastPageName()
{
    return session().lastPage;
}

juce::Rectangle<int> PreferencesWindow::getLastBounds()
{
    return session().lastBounds;
}

void PreferencesWindow::resetSessionState()
{
    session() = {};
}

int PreferencesWindow::getDesktopWindowStyleFlags() const
{
    return desktopStyleFlags;
}

void PreferencesWindow::closeButtonPressed()
{
    // A modal run belongs to its caller, which deletes the window when the run ends.
    if (isCurrentlyModal (false))
    {
        exitModalState (0);
        setVisible (false);
        return;
    }

    sendSynchronousChangeMessage();
    delete this;
}

void PreferencesWindow::storeBounds()
{
    if (constructing || store == nullptr)
        return;

    const auto bounds = getBounds();
    session().lastBounds = bounds;
    store->setProperty (lastBoundsKey, settings::PropertyValue (windowBoundsToText (bounds)));
}

void PreferencesWindow::moved()
{
    juce::DialogWindow::moved();
    storeBounds();
}

void PreferencesWindow::resized()
{
    juce::DialogWindow::resized();
    storeBounds();
}

void PreferencesWindow::languageChanged (babylon::Localisation*)
{
    setName (makeTitle());
}

} // namespace brelvox
