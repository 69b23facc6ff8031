#pragma once

#include "mapping/Chip.h"
#include "mapping/ChipPin.h"
#include "midi/MidiControllerMappingEditor.h"
#include "vice/ExtendableTabbedComponent.h"

#include <memory>
#include <vector>

namespace midi
{

/** The MIDI page's view of the controllers: one tab per controller mapping of the MIDI set-up,
    named after its input device and holding its mapping editor, rebuilt whenever the set-up
    changes (the tablet remote's "KRELIX" mapping has none). A plugged controller's tab is light,
    an unplugged one's greyer and removable, which removes its mapping from the set-up; a tab
    flashes green while MIDI arrives from its controller. Without any controller the view says so
    and offers a link (to the list of supported devices). While the system offers no MIDI at
    all (no sequencer), a status line above says so, whatever the tabs; it goes when MIDI comes
    (the inputs' "status", which their scans keep up to date). The tab last selected is
    selected again, by name, the next time the view is made.

    Message thread only. Not copyable. */
class MidiSetupComponent : public mapping::Chip,
                           public mapping::ChipPinListener,
                           public vice::ExtendableTabbedComponent<MidiControllerMappingEditor>
{
public:
    static constexpr juce::uint32 activityColour = 0xff008000;
    /** The line the missing-sequencer status takes under the tabs. */
    static constexpr int statusLineHeight = 24;
    static juce::Colour restColour() { return juce::Colour (237, 237, 237); }
    static juce::Colour unpluggedColour() { return juce::Colour (200, 200, 200); }
    static constexpr int blinkMs = 100;

    MidiSetupComponent();
    ~MidiSetupComponent() override;

    /** The link shown while there is no controller. */
    void setLink (const juce::String& text, const juce::URL& address);
    juce::HyperlinkButton* getLink() const noexcept { return link.get(); }

    /** The status line ("midiStatus"): shown only while it has a text. */
    const juce::Label& getStatus() const noexcept { return status; }

    /** The name of the tab selected when the last view went; empty before. */
    static const juce::String& getLastSelectedTabName();

    void process (mapping::ChipPin& pin) override;
    void chipPinChanged (mapping::ChipPin* pin) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The tab hooks
    void tabRemoved (MidiControllerMappingEditor* content) override;
    juce::String getTabName (int index) override;
    void currentTabChanged (int index, const juce::String& name) override;

private:
    /** Turns one tab back to its rest colour 100 ms after the last event. */
    class TabBlinker : private juce::Timer
    {
    public:
        TabBlinker (juce::TabbedButtonBar& bar, int index) : tabBar (bar), tabIndex (index) {}
        ~TabBlinker() override { stopTimer(); }

        void blink();

    private:
        void timerCallback() override;

        juce::TabbedButtonBar& tabBar;
        int tabIndex;
        bool lit = false;
        juce::uint32 lastEventMs = 0;
    };

    /** A link that hands its address to the desktop without a shell. */
    class Link : public juce::HyperlinkButton
    {
    public:
        using juce::HyperlinkButton::HyperlinkButton;
        void clicked() override;
    };

    void rebuildTabs (bool selectPlugged);
    void rebuildLink();
    void stopListening();
    void showStatus (const juce::String& text);
    MidiControllerMapping* mappingOfTab (int index);

    mapping::TriggerPin* changePin;
    std::vector<std::unique_ptr<TabBlinker>> blinkers;
    std::unique_ptr<Link> link;
    juce::String linkText;
    juce::URL linkAddress;
    std::vector<core::Ref<MidiControllerMapping>> heard;
    juce::Label status;
    mapping::StringPin* statusPin = nullptr;

    JUCE_DECLARE_NON_COPYABLE (MidiSetupComponent)
};

} // namespace midi
