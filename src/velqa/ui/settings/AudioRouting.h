#pragma once

#include "babylon/Localisation.h"
#include "settings/SettingsListener.h"
#include "velqa/engine/main/RoutingAudioProcessor.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class SessionRoutingAudioProcessor;
class StereoSlotComponent;

/** One box of a stereo slot: a letter on the box's colour, opaque while highlighted. */
class SlotComponent : public juce::Component
{
public:
    SlotComponent (const juce::String& letter, juce::Colour colour);

    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }
    juce::Colour getColour() const noexcept { return colour; }
    const juce::String& getLetter() const noexcept { return letter; }

    void paint (juce::Graphics& g) override;

private:
    juce::String letter;
    juce::Colour colour;
    bool highlighted = false;
};

/** The left box: "L" on white. */
class LeftSlotComponent : public SlotComponent
{
public:
    LeftSlotComponent() : SlotComponent ("L", juce::Colours::white) {}
};

/** The right box: "R" on red. */
class RightSlotComponent : public SlotComponent
{
public:
    RightSlotComponent() : SlotComponent ("R", juce::Colours::red) {}
};

/** Told when the mouse highlights a stereo slot's boxes and when it leaves the slot. */
class StereoSlotComponentListener
{
public:
    virtual ~StereoSlotComponentListener() = default;
    virtual void slotHighlightChanged (StereoSlotComponent& slot, bool leftHighlighted, bool rightHighlighted) = 0;
    virtual void slotExited (StereoSlotComponent& slot) = 0;
};

/** A stereo pair in the routing drawing: a left and a right box and a caption, the caption
    above the boxes (card slots) or below them (mixer slots), so that the boxes of both rows face
    the middle where the curves run. Setting the component's name sets the caption. The boxes
    and the caption let the mouse through to the slot. Message thread only. */
class StereoSlotComponent : public juce::Component
{
public:
    StereoSlotComponent (const juce::String& text, bool labelAbove);

    void setName (const juce::String& text) override;
    juce::String getText() const { return label.getText(); }

    LeftSlotComponent& getLeftBox() noexcept { return left; }
    RightSlotComponent& getRightBox() noexcept { return right; }
    juce::Label& getLabel() noexcept { return label; }

    void addListener (StereoSlotComponentListener* listener);
    void removeListener (StereoSlotComponentListener* listener);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    LeftSlotComponent left;
    RightSlotComponent right;
    juce::Label label;
    bool labelAbove;
    std::vector<StereoSlotComponentListener*> listeners;
};

/** The drawing of where the program's mixer outputs go on the card: "SOUNDCARD" with one slot
    per virtual stereo output at the top, "ZINDO MIXER" with MASTER, CUE and A to D at the bottom,
    and a curve from each mixer channel to the card output the routing preset sends it to.
    Hovering over a slot makes its curves opaque. Follows the routing processor's change
    messages. Message thread only. */
class AudioRoutingConfigDisplay : public juce::Component,
                                  public juce::ChangeListener,
                                  public StereoSlotComponentListener
{
public:
    static constexpr int numMixerSlots = 6;
    static constexpr int numCardSlots = 4;
    static constexpr int numCurves = 12;

    /** routing: the processor whose connections are drawn (none: nothing is drawn). */
    AudioRoutingConfigDisplay (settings::SettingsManager& store, SessionRoutingAudioProcessor* routing);
    ~AudioRoutingConfigDisplay() override;

    /** Places the virtual outputs on the active device channels in the order of
        "outputChannelOrder" and names the card slots. */
    void setOutputChannels (const juce::BigInteger& activeChannels);

    /** Per virtual output channel, the 1-based device channel that carries it, or -1. */
    const std::array<int, 8>& getCardMap() const noexcept { return cardMap; }

    StereoSlotComponent& getMixerSlot (int index) noexcept { return *mixerSlots[(size_t) index]; }
    StereoSlotComponent& getCardSlot (int index) noexcept { return *cardSlots[(size_t) index]; }
    int getMixerHover (int index) const noexcept { return mixerHover[(size_t) index]; }
    int getCardHover (int index) const noexcept { return cardHover[(size_t) index]; }

    /** The curve of display channel d (0, 1 MASTER; 2, 3 CUE; 4 to 11 A to D); empty when that
        channel goes nowhere. */
    const juce::Path& getCurve (int channel) const noexcept { return curves[(size_t) channel]; }
    juce::Colour getCurveColour (int channel) const noexcept { return curveColours[(size_t) channel]; }

    /** The display channel of a routing source channel: the processor's 0, 1 are the CUE slot's
        (2, 3), its 2, 3 the MASTER slot's (0, 1); the others stay. */
    static int displayChannelOf (int sourceChannel) noexcept;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void slotHighlightChanged (StereoSlotComponent& slot, bool leftHighlighted, bool rightHighlighted) override;
    void slotExited (StereoSlotComponent& slot) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void updateConnections();
    void paintBand (juce::Graphics& g, juce::Rectangle<int> band, juce::Rectangle<int> title, const juce::String& text,
                    bool titleOnTop);

    settings::SettingsManager& store;
    SessionRoutingAudioProcessor* routing;
    std::array<int, 8> cardMap;
    std::array<std::unique_ptr<StereoSlotComponent>, numMixerSlots> mixerSlots;
    std::array<std::unique_ptr<StereoSlotComponent>, numCardSlots> cardSlots;
    std::array<int, numMixerSlots> mixerHover {};
    std::array<int, numCardSlots> cardHover {};
    RoutingAudioProcessor::Connections connections;
    std::array<juce::Path, numCurves> curves;
    std::array<juce::Colour, numCurves> curveColours;
    juce::Colour baseColour;
    juce::Rectangle<int> cardBand, mixerBand, cardTitle, mixerTitle;
};

/** The routing mode selector: a combo box "AudioRoutingSelector" over the available modes
    (mode i is item i + 1), bound to "routingMode" both ways. Message thread only. */
class AudioRoutingConfigSelector : public juce::Component,
                                   public juce::ComboBox::Listener,
                                   public settings::SettingsListener,
                                   public babylon::LocalisationListener
{
public:
    explicit AudioRoutingConfigSelector (settings::SettingsManager& store);
    ~AudioRoutingConfigSelector() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }

    void comboBoxChanged (juce::ComboBox*) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    void languageChanged (babylon::Localisation*) override;
    void resized() override;

private:
    settings::SettingsManager& store;
    juce::ComboBox comboBox { "AudioRoutingSelector" };
};

/** The routing part of the "Audio" page: the mode selector with its caption above the drawing
    of where the mixer's outputs go on the card. The drawing follows the device's active output
    channels and "outputChannelOrder". Message thread only. */
class AudioRoutingComponent : public juce::Component,
                              public babylon::LocalisationListener,
                              public juce::ChangeListener,
                              public settings::SettingsListener
{
public:
    /** routing: the processor to draw (the session's when null). */
    AudioRoutingComponent (juce::AudioDeviceManager& devices, settings::SettingsManager& store,
                           SessionRoutingAudioProcessor* routing = nullptr);
    ~AudioRoutingComponent() override;

    AudioRoutingConfigDisplay& getDisplay() noexcept { return display; }
    AudioRoutingConfigSelector& getSelector() noexcept { return selector; }
    juce::Label& getLabel() noexcept { return label; }

    void languageChanged (babylon::Localisation*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    void resized() override;

private:
    void showDeviceChannels();

    juce::AudioDeviceManager& devices;
    settings::SettingsManager& store;
    AudioRoutingConfigDisplay display;
    AudioRoutingConfigSelector selector;
    juce::Label label { "routingModeLabel", {} };
};

} // namespace velqa
