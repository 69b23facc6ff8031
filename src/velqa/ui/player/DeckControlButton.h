#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"
#include "settings/PropertyComponent.h"
#include "velqa/ui/widgets/VelqaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class AudioIO;

/** The toggle that says whether one timecode control deck (0 the left input, 1 the right)
    drives deck A or deck B: it shows and edits one of the four "… Deck controls …" settings,
    and is enabled only while the sound card has enough active inputs for that control deck in
    the current input routing. The external-control panel tells it whether external control is
    on; a device change and a change of its setting re-evaluate it at once.

    Message thread only. The store and the audio front end must outlive the button. */
class DeckControlButton : public VelqaButton,
                          public settings::PropertyComponent,
                          public maquillage::ComponentAdditionalBehaviour,
                          public juce::ChangeListener
{
public:
    static constexpr int leftDeckControlsAKey = static_cast<int> (0xff020045);
    static constexpr int leftDeckControlsBKey = static_cast<int> (0xff020046);
    static constexpr int rightDeckControlsAKey = static_cast<int> (0xff020047);
    static constexpr int rightDeckControlsBKey = static_cast<int> (0xff020048);
    static constexpr int inputRoutingKey = static_cast<int> (0xff020001);
    /** The colour id that carries the deck's colour. */
    static constexpr int deckColourId = 0x1001c00;

    /** controlDeck: 0 or 1; controlsDeckA: the deck-A button, else the deck-B one. */
    DeckControlButton (std::uint8_t controlDeck, bool controlsDeckA, settings::SettingsManager& store, AudioIO& audio);
    ~DeckControlButton() override;

    /** The toggle takes the setting's value (without notification); the button is enabled when
        enable is set and the current device has the inputs the control deck needs. */
    void update (bool enable);

    /** The setting key the button edits. */
    static int getSettingKey (std::uint8_t controlDeck, bool controlsDeckA) noexcept;
    /** How many input channels the control deck needs in that input routing. */
    static int getNeededInputs (int inputRouting, std::uint8_t controlDeck) noexcept;

    std::uint8_t getControlDeck() const noexcept { return controlDeck; }
    bool controlsDeckA() const noexcept { return deckA; }

    // settings::PropertyComponent
    void valueChanged (settings::PropertyValue&) override { update (true); }

    // juce::ChangeListener: the audio device changed.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { update (true); }

    // maquillage::ComponentAdditionalBehaviour
    juce::String getElementName() const override { return "DeckControlButton"; }
    control::ControlValue getControlValue() const override;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;

private:
    void setImages();

    settings::SettingsManager& store;
    AudioIO& audio;
    const std::uint8_t controlDeck;
    const bool deckA;
};

} // namespace velqa
