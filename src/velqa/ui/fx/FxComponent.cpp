#include "velqa/ui/fx/FxComponent.h"
#include "vmod/DeckMode.h"

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "maquillage/LayoutComponent.h"
#include "settings/SettingsManager.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "velqa/krelix/Module.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/mixer/FxPanelUtilities.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/PlayerSkin.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include <cmath>

namespace velqa
{

namespace
{
using V = control::ControlValue;
using Dir = control::ControlDescription;

struct Row
{
    const char* name;
    const char* displayName;
    std::int32_t kind;
    std::int32_t direction;
    bool hidden;
};

const Row rows[FxComponent::numControls] = {
    { "InputChannel", "Input Channel", V::integerType, Dir::inputOutput, false },
    { "InputChannelOnOff", "Input Channel ON/OFF", V::integerType, Dir::output, false },
    { "OnOff", "ON/OFF", V::logicType, Dir::inputOutput, false },
    { "Amount", "Amount", V::normalType, Dir::inputOutput, false },
    { "Depth", "Depth", V::normalType, Dir::inputOutput, false },
    { "Select", "Select", V::integerType, Dir::inputOutput, false },
    { "SelectAndToggle", "Select And Toggle", V::integerType, Dir::inputOutput, false },
    { "BidimensionnalFxOnOff", "Bidimensional Fx ON/OFF", V::logicType, Dir::inputOutput, true },
};

const char* const inputTexts[] = { "Master", "Channel A", "Channel B", "Channel C", "Channel D" };

/** The DJ mixer's input of an item id (the master is -1); none (-2) for another id. */
constexpr int noMixerInput = -2;

int mixerInputOf (int itemId) noexcept
{
    return itemId >= FxComponent::masterInput && itemId <= FxComponent::channelDInput ? itemId - 2 : noMixerInput;
}

int positiveModulo (int value, int divisor) noexcept
{
    return ((value % divisor) + divisor) % divisor;
}

bool sameValue (const V& a, const V& b)
{
    if (a.getType() != b.getType())
        return false;

    return a.isEmpty() || a.getInteger() == b.getInteger();
}

PluginManager* plugins()
{
    return PluginManager::getInstanceWithoutCreating();
}

/** The combo box button colour id of JUCE's look and feel. */
constexpr int comboButtonColourId = 0x1000d00;
} // namespace

//==================================================================================================
FxComponent::FxComponent (std::uint8_t instance, PlayerSkin& skin, MiniFx& effect, DJMixerAudioProcessor& djMixer,
                          settings::SettingsManager& settingsStore, SessionAudioProcessor* sessionProcessor)
    : Device (fxFamily, instance, "fxSection" + juce::String ((int) instance)),
      channelIndex (instance - 1),
      miniFx (effect),
      mixer (djMixer),
      store (settingsStore),
      session (sessionProcessor)
{
    constructing = true;
    const juce::String suffix = channelIndex == 0 ? "A" : "B";

    for (const auto* text : inputTexts)
        inputItems.emplace_back (text, true);

    inputSelector = skin.createFxInputSelector (inputItems, { 1, 2, 3, 4, 5 });
    inputSelector->addListener (this);
    registerWidget (inputSelector.get(), "inputMode" + suffix);
    sendInputItemsToTablet();

    onOffButton = skin.createFxButton (channelIndex == 0);
    static_cast<juce::Button&> (*onOffButton).addListener (this);
    registerWidget (onOffButton.get(), "minifxOnOff" + suffix);

    std::vector<MiniFx::EffectName> names;
    miniFx.getEffectNames (names);
    std::vector<std::pair<juce::String, bool>> entries;

    for (const auto& name : names)
        entries.emplace_back (name.name, name.usable);

    effectSelector = skin.createFxSelector (entries);
    effectSelector->addListener (this);
    registerWidget (effectSelector.get(), "minifxSelect" + suffix);

    if (auto* tablet = krelix::Module::getInstanceIfExists())
        tablet->setFxList (entries, channelIndex);

    const auto setUpKnob = [this] (std::unique_ptr<VelqaSlider>& knob, const juce::String& tooltip, const juce::String& id,
                                   PlayerSkin& maker)
    {
        knob = maker.createFxKnob();
        knob->setRange (0.0, 1.0, 0.001);
        knob->setValue (0.0, juce::sendNotificationSync);
        knob->setReferenceValue (0.0);
        knob->setDoubleClickReturnValue (true, 0.0);
        knob->setTooltip (tooltip);
        knob->addListener (this);
        registerWidget (knob.get(), id);
    };

    setUpKnob (amountSlider, "FX Amount", "minifxAmount" + suffix, skin);
    setUpKnob (depthSlider, "FX Depth", "minifxDepth" + suffix, skin);

    miniFx.addListener (this);
    focusLetter = fxpanel::createFxIcon (channelIndex == 0);

    mixer.addChangeListener (this);
    store.addListener (this);

    if (auto* centre = control::ControlCenter::getInstance())
        centre->addTakeOverListener (this);

    constructing = false;
}

FxComponent::~FxComponent()
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->removeTakeOverListener (this);

    for (auto* box : { inputSelector.get(), effectSelector.get() })
        box->removeListener (this);

    amountSlider->removeListener (this);
    depthSlider->removeListener (this);
    static_cast<juce::Button&> (*onOffButton).removeListener (this);

    focusLetter.reset();
    inputSelector.reset();
    amountSlider.reset();
    depthSlider.reset();
    onOffButton.reset();
    effectSelector.reset();

    store.removeListener (this);
    miniFx.removeListener (this);
    mixer.removeChangeListener (this);
    inputItems.clear();
}

void FxComponent::registerWidget (juce::Component* widget, const juce::String& id)
{
    if (auto* manager = maquillage::LayoutManager::getInstance())
        manager->registerNativeComponent (widget, id);
}

//==================================================================================================
int FxComponent::getInputChannel() const
{
    return fxpanel::getRoutingItemId (mixer, channelIndex);
}

void FxComponent::setInputChannel (int id)
{
    const bool four = isFourDecks();

    if (isExternalRouting())
        id = positiveModulo (id - 2, four ? 4 : 2) + 2;
    else
        id = positiveModulo (id - 1, four ? 5 : 3) + 1;

    int input = mixerInputOf (id);

    if (input == noMixerInput)
        input = mixer.getFxChannel (channelIndex + 1);

    // Both announce the change; the mixer's announcement publishes the new input.
    mixer.setFxChannel (input, channelIndex + 1);

    if (session != nullptr)
        session->setMiniFxSource (channelIndex, input);

    colourInputSelector (input);
    inputSelector->repaint();
    amountSlider->repaint();
    depthSlider->repaint();
}

void FxComponent::colourInputSelector (int input)
{
    if (input < -1 || input > 3)
        return;

    const juce::Colour colour = input == -1 ? juce::Colour (0xfff08730)
                                : (input % 2) == 0 ? juce::Colour (0xfff0c830)
                                                   : juce::Colour (0xfff04630);
    // On the selector itself: its look and feel is shared by every combo box of the program.
    inputSelector->setColour (comboButtonColourId, colour);
}

bool FxComponent::isEffectOn() const
{
    if (auto* host = plugins(); host != nullptr && host->isFxGateOn (channelIndex))
        return true;

    return miniFx.isActive();
}

void FxComponent::setEffectOn (bool on)
{
    if (auto* host = plugins(); host != nullptr && host->setFxGateOn (channelIndex, on))
        return;

    miniFx.setActive (on);
}

double FxComponent::getAmount() const
{
    double value = miniFx.getValueX();

    if (auto* host = plugins())
        host->getFxGateFirstValue (channelIndex, value);

    return value;
}

void FxComponent::setAmount (double value)
{
    if (auto* host = plugins(); host != nullptr && host->setFxGateFirstValue (channelIndex, value))
        return;

    miniFx.setValueX (value);
}

double FxComponent::getDepth() const
{
    double value = miniFx.getValueY();

    if (auto* host = plugins())
        host->getFxGateSecondValue (channelIndex, value);

    return value;
}

void FxComponent::setDepth (double value)
{
    if (auto* host = plugins(); host != nullptr && host->setFxGateSecondValue (channelIndex, value))
        return;

    miniFx.setValueY (value);
}

int FxComponent::getSelection() const
{
    int selection = miniFx.getSelectedEffect() + 1;

    if (auto* host = plugins())
        host->getFxGateEffectPosition (channelIndex, selection);

    return selection;
}

int FxComponent::effectIndexOf (int id) const noexcept
{
    const int count = miniFx.getNumEffects();
    return count > 0 ? positiveModulo (id - 1, count) : -1;
}

void FxComponent::selectEffect (int id)
{
    if (auto* host = plugins(); host != nullptr && host->selectFxGateEffect (channelIndex, id))
        return;

    // With no effect at all there is nothing to select.
    if (const int index = effectIndexOf (id); index >= 0)
        miniFx.selectEffect (index);
}

void FxComponent::selectAndToggleEffect (int id)
{
    if (auto* host = plugins(); host != nullptr && host->toggleFxGateEffect (channelIndex, id))
        return;

    const int index = effectIndexOf (id);

    if (index < 0)
        return;

    setEffectOn (index == miniFx.getSelectedEffect() ? ! isEffectOn() : true);
    miniFx.selectEffect (index);
}

int FxComponent::getSelectAndToggle() const
{
    int value = 0;

    if (auto* host = plugins(); host != nullptr && host->getFxGateActiveEffectPosition (channelIndex, value))
        return value;

    return isEffectOn() ? getSelection() : 0;
}

int FxComponent::getInputChannelOnOff() const
{
    return isEffectOn() ? getInputChannel() : 0;
}

bool FxComponent::isDualMode() const
{
    return fxpanel::getFxTweakDepth (store);
}

void FxComponent::setDualMode (bool dual)
{
    fxpanel::setFxTweakDepth (store, dual);
}

bool FxComponent::isFourDecks() const
{
    return readSettingFlag (&store);
}

bool FxComponent::isExternalRouting() const
{
    const int mode = store.getProperty (routingModeKey).getInt();
    return mode == 3 || mode == 4;
}

//==================================================================================================
void FxComponent::setFocused (bool focused, bool highlighted)
{
    const int state = ! focused ? 0 : (highlighted ? 2 : 1);

    if (focused == focusedFlag && state == focusLetter->getState())
        return;

    const bool focusChanged = focused != focusedFlag;
    focusedFlag = focused;
    focusLetter->setState (state);

    if (focusChanged)
    {
        dispatchControl (inputChannel, V::makeInteger (getInputChannel()), focused);
        dispatchControl (inputChannelOnOff, V::makeInteger (getInputChannelOnOff()), focused);
    }
}

void FxComponent::resetToSettings()
{
    setEffectOn (false);
    setAmount (0.0);
    setDepth (0.0);
    selectEffect (store.getProperty (selectionKeyOf (channelIndex)).getInt());
    setInputChannel (store.getProperty (inputChannelKeyOf (channelIndex)).getInt());
    // A unit whose tweaks already held these values told nothing: the widgets show them now.
    tweaksChanged (&miniFx);
}

//==================================================================================================
bool FxComponent::publishesAsCurrent() const
{
    return getSessionState().activeDeck == channelIndex;
}

void FxComponent::publish (std::uint8_t control, const V& value) const
{
    dispatchControl (control, value, publishesAsCurrent());
}

void FxComponent::publishInputStates()
{
    bool inputPublished = false;
    const auto input = V::makeInteger (getInputChannel());

    if (! sameValue (input, lastInputChannel))
    {
        publish (inputChannel, input);
        lastInputChannel = input;
        inputPublished = true;
    }

    const auto onOffInput = V::makeInteger (getInputChannelOnOff());

    if (! sameValue (onOffInput, lastInputChannelOnOff))
    {
        // A controller showing the input through the on/off state learns the input again as the
        // state goes dark, so that its light does not stay on the old input.
        if (onOffInput.getInteger() == 0 && ! inputPublished && ! lastInputChannel.isEmpty())
            publish (inputChannel, lastInputChannel);

        publish (inputChannelOnOff, onOffInput);
        lastInputChannelOnOff = onOffInput;
    }
}

void FxComponent::publishControls()
{
    publish (onOff, V::makeLogic (isEffectOn()));
    publish (amount, V::makeNormal (getAmount()));
    publish (depth, V::makeNormal (getDepth()));
    publish (select, V::makeInteger (getSelection()));
    publish (selectAndToggle, V::makeInteger (getSelectAndToggle()));
    publishInputStates();
    store.setProperty (selectionKeyOf (channelIndex), settings::PropertyValue (getSelection()));
}

//==================================================================================================
void FxComponent::setItemEnabled (int itemId, bool enabled)
{
    inputItems[(std::size_t) (itemId - 1)].second = enabled;
    inputSelector->setItemEnabled (itemId, enabled);
}

void FxComponent::sendInputItemsToTablet()
{
    if (auto* tablet = krelix::Module::getInstanceIfExists())
        tablet->setInputModeList (inputItems, channelIndex);
}

void FxComponent::refreshInputSelector()
{
    const int id = getInputChannel();

    // The change comes back through the listener as a setInputChannel of the same id.
    if (inputSelector->getSelectedId() != id)
        inputSelector->setSelectedId (id, juce::sendNotification);
}

void FxComponent::settingChanged (settings::SettingsManager*, int key)
{
    if (key == routingModeKey)
    {
        const bool external = isExternalRouting();
        setItemEnabled (masterInput, ! external);
        sendInputItemsToTablet();

        if (external && getInputChannel() == masterInput)
        {
            setInputChannel (ownChannelItem());
            refreshInputSelector();
        }
    }
    else if (key == deckModeKey)
    {
        const bool four = isFourDecks();
        setItemEnabled (channelCInput, four);
        setItemEnabled (channelDInput, four);
        sendInputItemsToTablet();

        const int current = getInputChannel();

        if (! four && (current == channelCInput || current == channelDInput))
        {
            setInputChannel (ownChannelItem());
            refreshInputSelector();
        }
    }
    else if (key == fxTweakDepthKey)
    {
        const bool dual = isDualMode();

        if (auto* manager = maquillage::LayoutManager::getInstance())
        {
            manager->executeScript (dual ? "setFxToDualMode();" : "setFxToSingleMode();");

            for (const auto* id : { "fxSection1", "fxSection2" })
                if (auto* section = manager->getComponentById (id))
                    section->setInterceptsMouseClicks (true, true);
        }

        if (! constructing)
            dispatchControl (bidimensionalFxOnOff, V::makeLogic (dual), true);

        if (auto* host = plugins())
            host->setFxTweakDepth (dual);
    }
}

void FxComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshInputSelector();
    publishInputStates();
    store.setProperty (inputChannelKeyOf (channelIndex), settings::PropertyValue (getInputChannel()));
}

void FxComponent::tweaksChanged (fx::Tweakable*)
{
    bool on = false;
    int selection = 1;
    double amountValue = 0.0, depthValue = 0.0;
    auto* host = plugins();

    if (host == nullptr || ! host->getFxGateState (channelIndex, on, selection, amountValue, depthValue))
    {
        const int count = miniFx.getNumEffects();
        selection = (int) std::lround (miniFx.getTweak (MiniFx::fxTweak).getValue (0) * count) + 1;
        amountValue = miniFx.getValueX();
        depthValue = miniFx.getValueY();
        on = miniFx.getTweak (MiniFx::powerTweak).getValue (0) > 0.5;
    }

    effectSelector->setSelectedId (selection, juce::dontSendNotification);
    const double origin = miniFx.getSelectedOption() ? 0.5 : 0.0;

    for (auto [slider, value] : { std::pair { amountSlider.get(), amountValue }, std::pair { depthSlider.get(), depthValue } })
    {
        slider->setValue (value, juce::dontSendNotification);
        slider->setReferenceValue (origin);
        slider->setDoubleClickReturnValue (true, origin);
        slider->repaint();
    }

    // The state picks the lit picture and sets the toggle state with it.
    onOffButton->setState (on ? 1 : 0, false);
    publishControls();
}

//==================================================================================================
void FxComponent::buttonClicked (juce::Button* button)
{
    if (button == onOffButton.get())
        setEffectOn (! onOffButton->getToggleState());
}

void FxComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == effectSelector.get())
        selectEffect (box->getSelectedId());
    else if (box == inputSelector.get())
        setInputChannel (box->getSelectedId());
}

void FxComponent::sliderValueChanged (juce::Slider* slider)
{
    if (constructing)
        return;

    if (slider == amountSlider.get())
        setAmount (slider->getValue());
    else if (slider == depthSlider.get())
        setDepth (slider->getValue());
}

void FxComponent::takeOverStateChanged (const control::ControlAddress& address, const V& requested, const V&)
{
    if (address.getSpace() != control::ControlAddress::controlSpace || address.getFamily() != fxFamily
        || address.getInstance() != getDeviceInstance())
        return;

    if (address.getControl() == amount)
        amountSlider->setMarkerValue (requested.getDouble());
    else if (address.getControl() == depth)
        depthSlider->setMarkerValue (requested.getDouble());
}

//==================================================================================================
bool FxComponent::getControlDescription (int index, control::ControlDescription& description) const
{
    return describeControlAt (index, description);
}

bool FxComponent::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    const int id = address.getControl();

    if (id < 1 || id > numControls)
        return false;

    const auto& row = rows[id - 1];
    description.group = {};
    description.family = fxFamily;
    description.address = address;
    description.enabled = true;
    description.valueType = row.kind;
    description.name = row.name;
    description.description = row.displayName;
    description.direction = row.direction;
    description.hidden = row.hidden;
    return true;
}

bool FxComponent::getControlValue (std::uint8_t control, V& value) const
{
    if (auto* host = plugins(); host != nullptr && host->getFxGateControlValue (channelIndex, control, value))
        return true;

    switch (control)
    {
        case inputChannel: value = V::makeInteger (getInputChannel()); return true;
        case inputChannelOnOff: value = V::makeInteger (getInputChannelOnOff()); return true;
        case onOff: value = V::makeLogic (isEffectOn()); return true;
        case amount: value = V::makeNormal (getAmount()); return true;
        case depth: value = V::makeNormal (getDepth()); return true;
        case select: value = V::makeInteger (getSelection()); return true;
        case selectAndToggle: value = V::makeInteger (getSelectAndToggle()); return true;
        case bidimensionalFxOnOff: value = V::makeLogic (isDualMode()); return true;
        default: return false;
    }
}

bool FxComponent::performAction (const control::ControlCommand& command, const control::Modifiers&)
{
    const auto& address = command.getAddress();

    if (address.getSpace() != control::ControlAddress::controlSpace || address.getFamily() != fxFamily
        || address.getInstance() != getDeviceInstance())
        return false;

    const int id = address.getControl();
    auto* centre = control::ControlCenter::getInstance();

    const auto integerAction = [&] (const std::function<int()>& getter, const std::function<void (int)>& setter)
    {
        if (centre != nullptr)
        {
            centre->performIntegerAction (*this, command, getter, setter);
            return true;
        }

        auto value = V::makeInteger (getter());
        command.getAction().apply (value);
        setter (value.getInteger());
        return true;
    };

    const auto logicAction = [&] (const std::function<bool()>& getter, const std::function<void (bool)>& setter)
    {
        if (centre != nullptr)
        {
            centre->performLogicAction (*this, command, getter, setter);
            return true;
        }

        auto value = V::makeLogic (getter());
        command.getAction().apply (value);
        setter (value.getLogic());
        return true;
    };

    const auto normalAction = [&] (const std::function<double()>& getter, const std::function<void (double)>& setter)
    {
        if (centre != nullptr)
        {
            centre->applyNormalAction (*this, command, getter, setter);
            return true;
        }

        auto value = V::makeNormal (getter());
        command.getAction().apply (value);
        setter (juce::jlimit (0.0, 1.0, value.getDouble()));
        return true;
    };

    switch (id)
    {
        case inputChannel:
            return integerAction ([this] { return getInputChannel(); }, [this] (int v) { setInputChannel (v); });
        case onOff: return logicAction ([this] { return isEffectOn(); }, [this] (bool on) { setEffectOn (on); });
        case amount: return normalAction ([this] { return getAmount(); }, [this] (double v) { setAmount (v); });
        case depth: return normalAction ([this] { return getDepth(); }, [this] (double v) { setDepth (v); });
        case select: return integerAction ([this] { return getSelection(); }, [this] (int v) { selectEffect (v); });
        case selectAndToggle:
            return integerAction ([this] { return getSelection(); }, [this] (int v) { selectAndToggleEffect (v); });
        case bidimensionalFxOnOff:
            return logicAction ([this] { return isDualMode(); }, [this] (bool on) { setDualMode (on); });
        default: return false;
    }
}

} // namespace velqa
