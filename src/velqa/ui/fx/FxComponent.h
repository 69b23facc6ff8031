#pragma once

#include "control/ControlCenter.h"
#include "control/ControlValue.h"
#include "fx/Tweakable.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsListener.h"
#include "velqa/engine/player/Device.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class DJMixerAudioProcessor;
class FocusComponent;
class MiniFx;
class PlayerSkin;
class SessionAudioProcessor;
class VelqaButton;
class VelqaSlider;

/** The screen and controller face of one of the two mini effects: an on/off button, an effect
    selector, amount and depth knobs and the selector of the DJ mixer's signal that feeds the
    effect. The control device of the Fx family (instance 1 or 2, eight controls).

    The panel is no visible component itself: the deck skin makes its widgets and the panel
    registers them with the skin layout manager ("inputModeA", "minifxOnOffA", "minifxSelectA",
    "minifxAmountA", "minifxDepthA"; suffix B for the second panel), so that the skin places
    them. A loaded video plug-in has the first say on every mini-effect operation. The effect's
    selection and routing are kept in the settings ("fx1 selection", "fx1 input channel" ...).

    Message thread only. Not copyable. */
class FxComponent : public Device,
                    public juce::Button::Listener,
                    public juce::ComboBox::Listener,
                    public juce::Slider::Listener,
                    public fx::TweakableListener,
                    public settings::SettingsListener,
                    public juce::ChangeListener,
                    public maquillage::LayoutManagerListener,
                    public control::ControlCenter::TakeOverListener
{
public:
    static constexpr std::uint8_t fxFamily = 6;
    static constexpr int numControls = 8;

    enum ControlId : std::uint8_t
    {
        inputChannel = 1,
        inputChannelOnOff = 2,
        onOff = 3,
        amount = 4,
        depth = 5,
        select = 6,
        selectAndToggle = 7,
        bidimensionalFxOnOff = 8
    };

    /** The input selector's item ids. */
    enum InputItem
    {
        noInput = 0,
        masterInput = 1,
        channelAInput = 2,
        channelBInput = 3,
        channelCInput = 4,
        channelDInput = 5
    };

    enum SettingKey
    {
        fx1InputChannelKey = static_cast<int> (0xff020087),
        fx1SelectionKey = static_cast<int> (0xff020088),
        fx2InputChannelKey = static_cast<int> (0xff020089),
        fx2SelectionKey = static_cast<int> (0xff02008a),
        fxTweakDepthKey = static_cast<int> (0xff02008b),
        routingModeKey = static_cast<int> (0xff020000),
        deckModeKey = static_cast<int> (0xff010004)
    };

    /** Instance 1 or 2 (the first or second panel, mini effect 0 or 1). The skin is asked for
        the widgets during construction only; the mini effect, the DJ mixer and the store must
        outlive the panel. The session processor, when given, keeps the mini effect's input
        too. */
    FxComponent (std::uint8_t instance, PlayerSkin& skin, MiniFx& miniFx, DJMixerAudioProcessor& mixer,
                 settings::SettingsManager& store, SessionAudioProcessor* session = nullptr);
    ~FxComponent() override;

    int getChannelIndex() const noexcept { return channelIndex; }

    int getInputChannel() const;
    void setInputChannel (int itemId);
    bool isEffectOn() const;
    void setEffectOn (bool on);
    double getAmount() const;
    void setAmount (double value);
    double getDepth() const;
    void setDepth (double value);
    int getSelection() const;
    void selectEffect (int id);
    void selectAndToggleEffect (int id);
    int getSelectAndToggle() const;
    int getInputChannelOnOff() const;
    bool isDualMode() const;
    void setDualMode (bool dual);

    /** Called by the active-deck tracking: the focus letter shows 0 (not focused), 1 (focused)
        or 2 (focused and highlighted). */
    void setFocused (bool focused, bool highlighted);
    /** Session start: the effect off, both knobs at 0, then the stored selection and input. */
    void resetToSettings();

    /** The widgets (tests and the desk's focus tracking). */
    juce::ComboBox* getInputSelector() const noexcept { return inputSelector.get(); }
    juce::ComboBox* getEffectSelector() const noexcept { return effectSelector.get(); }
    VelqaSlider* getAmountSlider() const noexcept { return amountSlider.get(); }
    VelqaSlider* getDepthSlider() const noexcept { return depthSlider.get(); }
    VelqaButton* getOnOffButton() const noexcept { return onOffButton.get(); }
    FocusComponent* getFocusLetter() const noexcept { return focusLetter.get(); }
    const std::vector<std::pair<juce::String, bool>>& getInputItems() const noexcept { return inputItems; }

    /** The settings keys of the panel of channel index 0 or 1. */
    static int inputChannelKeyOf (int channel) noexcept { return fx1InputChannelKey + 2 * channel; }
    static int selectionKeyOf (int channel) noexcept { return fx1SelectionKey + 2 * channel; }

    // Control device
    int getNumControls() const override { return numControls; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void tweaksChanged (fx::Tweakable* tweakable) override;
    void settingChanged (settings::SettingsManager* store, int key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void layoutLoaded() override {}
    void takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                               const control::ControlValue& current) override;

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    /** The effect index of an id: (id - 1) modulo the number of effects, never negative; -1
        without effects. */
    int effectIndexOf (int id) const noexcept;
    bool isFourDecks() const;
    bool isExternalRouting() const;
    /** The panel's own channel: "Channel A" for the first panel, "Channel B" for the second. */
    int ownChannelItem() const noexcept { return channelIndex == 0 ? channelAInput : channelBInput; }

    void setItemEnabled (int itemId, bool enabled);
    void sendInputItemsToTablet();
    void refreshInputSelector();
    void colourInputSelector (int mixerInput);
    bool publishesAsCurrent() const;
    void publish (std::uint8_t control, const control::ControlValue& value) const;
    void publishInputStates();
    void publishControls();
    void registerWidget (juce::Component* widget, const juce::String& id);

    int channelIndex;
    MiniFx& miniFx;
    DJMixerAudioProcessor& mixer;
    settings::SettingsManager& store;
    SessionAudioProcessor* session;

    std::unique_ptr<juce::ComboBox> inputSelector;
    std::unique_ptr<VelqaSlider> amountSlider, depthSlider;
    std::unique_ptr<VelqaButton> onOffButton;
    std::unique_ptr<juce::ComboBox> effectSelector;
    std::unique_ptr<FocusComponent> focusLetter;
    std::vector<std::pair<juce::String, bool>> inputItems;
    bool constructing = true;
    control::ControlValue lastInputChannel, lastInputChannelOnOff;
    bool focusedFlag = false;

    JUCE_DECLARE_NON_COPYABLE (FxComponent)
};

} // namespace velqa
