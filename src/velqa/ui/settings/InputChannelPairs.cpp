#include "velqa/ui/settings/InputChannelPairs.h"

#include "settings/SettingsManager.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <algorithm>
#include <memory>

namespace velqa
{

namespace
{
using Key = BrelvoxSettingsProvider::Key;
using Manager = InputChannelPairsDropDownsManager;

// "inputRoutingMode": the inputs in the order of their pairs, lowest pair first.
constexpr int inputOrders[6][3] { { Manager::leftInput, Manager::rightInput, Manager::auxInput },
                                  { Manager::rightInput, Manager::leftInput, Manager::auxInput },
                                  { Manager::leftInput, Manager::auxInput, Manager::rightInput },
                                  { Manager::rightInput, Manager::auxInput, Manager::leftInput },
                                  { Manager::auxInput, Manager::leftInput, Manager::rightInput },
                                  { Manager::auxInput, Manager::rightInput, Manager::leftInput } };
constexpr int numInputOrders = 6;

constexpr int deckControlKeys[4] { Key::leftDeckControlsA, Key::leftDeckControlsB, Key::rightDeckControlsA,
                                   Key::rightDeckControlsB };

std::unique_ptr<Manager>& instance()
{
    static std::unique_ptr<Manager> manager;
    return manager;
}

juce::String noneItemText() { return "-- " + TRANS ("None") + " --"; }

/** The order value of the inputs' pairs (0 = none): the first order that begins with the
    assigned inputs sorted by their pair, so that a restore gives the same pairs back. */
int orderValueOf (const std::array<int, Manager::numInputs>& sel)
{
    std::vector<int> assigned;
    for (int input = 0; input < Manager::numInputs; ++input)
        if (sel[(size_t) input] > 0)
            assigned.push_back (input);

    std::stable_sort (assigned.begin(), assigned.end(), [&] (int a, int b) { return sel[(size_t) a] < sel[(size_t) b]; });

    for (int value = 0; value < numInputOrders; ++value)
        if (std::equal (assigned.begin(), assigned.end(), inputOrders[value]))
            return value;

    return 0;
}
} // namespace

juce::StringArray makeChannelPairNames (const juce::StringArray& names)
{
    juce::StringArray pairs;
    for (int i = 0; i < names.size(); i += 2)
        pairs.add (names[i] + "/" + names[i + 1]);
    return pairs;
}

//==============================================================================
Manager::InputChannelPairsDropDownsManager (VelqaAudioDeviceManager& deviceManager, settings::SettingsManager& settingsStore,
                                            int minimum, int maximum)
    : devices (deviceManager), store (settingsStore), minimumInputs (minimum), maximumInputs (maximum)
{
    devices.addChangeListener (this);
    changeListenerCallback (&devices);
    initialised = true;
}

Manager::~InputChannelPairsDropDownsManager()
{
    cancelPendingUpdate();
    devices.removeChangeListener (this);

    for (auto& list : dropDowns)
        for (auto* box : list)
            box->removeListener (this);
}

Manager* Manager::getInstance() noexcept { return instance().get(); }

void Manager::deleteInstance() { instance().reset(); }

Manager* createInputChannelPairsDropDownsManager (VelqaAudioDeviceManager& devices, settings::SettingsManager& store,
                                                  int minimumInputs, int maximumInputs)
{
    instance().reset();
    instance() = std::make_unique<Manager> (devices, store, minimumInputs, maximumInputs);
    return instance().get();
}

juce::AudioIODevice* Manager::openDevice() const { return devices.getCurrentAudioDevice(); }

int Manager::numWholePairs() const
{
    auto* device = openDevice();
    return device != nullptr ? device->getInputChannelNames().size() / 2 : 0;
}

bool Manager::isInputAssigned (int input) const
{
    return input >= 0 && input < numInputs && sel[(size_t) input] >= 1 && sel[(size_t) input] <= pairNames.size();
}

int Manager::getSelection (int input) const { return input >= 0 && input < numInputs ? sel[(size_t) input] : 0; }

//==============================================================================
void Manager::showSelection (int input)
{
    const int chosen = sel[(size_t) input];
    const int shown = chosen >= 1 && chosen <= pairNames.size() + 1 ? chosen : noneItem;

    for (auto* box : dropDowns[(size_t) input])
        box->setSelectedId (shown, juce::dontSendNotification);
}

void Manager::fillDropDown (juce::ComboBox& box)
{
    const int remembered = box.getSelectedId();
    box.clear (juce::sendNotification);

    for (int i = 0; i < pairNames.size(); ++i)
        box.addItem (pairNames[i], i + 1);

    box.addSeparator();
    box.addItem (noneItemText(), noneItem);
    box.setSelectedId (remembered, juce::dontSendNotification);
}

void Manager::addDropDown (juce::ComboBox& box, int input)
{
    if (input < 0 || input >= numInputs)
        return;

    removeDropDown (box);
    dropDowns[(size_t) input].push_back (&box);
    box.addListener (this);
    fillDropDown (box);
    const int chosen = sel[(size_t) input];
    box.setSelectedId (chosen >= 1 && chosen <= pairNames.size() + 1 ? chosen : noneItem, juce::dontSendNotification);
}

void Manager::removeDropDown (juce::ComboBox& box)
{
    for (auto& list : dropDowns)
    {
        const auto found = std::find (list.begin(), list.end(), &box);
        if (found != list.end())
        {
            list.erase (found);
            box.removeListener (this);
        }
    }
}

void Manager::rebuild()
{
    for (auto& list : dropDowns)
        for (auto* box : list)
            box->clear (juce::sendNotification);

    for (auto& list : dropDowns)
        for (auto* box : list)
            for (int i = 0; i < pairNames.size(); ++i)
                box->addItem (pairNames[i], i + 1);

    for (auto& list : dropDowns)
        for (auto* box : list)
        {
            box->addSeparator();
            box->addItem (noneItemText(), noneItem);
            box->setSelectedId (noneItem, juce::dontSendNotification);
        }

    for (int input = 0; input < numInputs; ++input)
        showSelection (input);
}

//==============================================================================
void Manager::comboBoxChanged (juce::ComboBox* box)
{
    const auto old = sel;
    const int whole = numWholePairs();
    std::array<bool, numInputs> changed { false, false, false };
    int changedInput = -1;

    for (int input = 0; input < numInputs && changedInput < 0; ++input)
        if (std::find (dropDowns[(size_t) input].begin(), dropDowns[(size_t) input].end(), box) != dropDowns[(size_t) input].end())
            changedInput = input;

    if (changedInput < 0)
        return;

    changed[(size_t) changedInput] = true;
    sel[(size_t) changedInput] = box->getSelectedId();

    const auto bound = [whole] (int& pair) {
        if (pair < 1 || pair > whole)
            pair = 0;
    };

    for (auto& pair : sel)
        bound (pair);

    // The input that already had the pair takes the changed input's previous one.
    for (int i = 0; i < numInputs; ++i)
        for (int j = 0; j < numInputs; ++j)
        {
            if (i == j || sel[(size_t) i] == 0 || sel[(size_t) i] != sel[(size_t) j])
                continue;

            if (i == changedInput)
                sel[(size_t) j] = old[(size_t) i];
            else
                sel[(size_t) i] = old[(size_t) j];

            bound (sel[(size_t) i]);
            bound (sel[(size_t) j]);
            break;
        }

    bool any = false;
    for (int input = 0; input < numInputs; ++input)
    {
        changed[(size_t) input] = changed[(size_t) input] || sel[(size_t) input] != old[(size_t) input];
        if (changed[(size_t) input])
        {
            showSelection (input);
            any = true;
        }
    }

    if (any)
        applySelection();
}

void Manager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* device = openDevice();
    const auto names = makeChannelPairNames (device != nullptr ? device->getInputChannelNames() : juce::StringArray());
    const auto deviceName = device != nullptr ? device->getName() : juce::String();
    const bool namesChanged = names != pairNames;
    const bool deviceChanged = deviceName != lastDeviceName;
    pairNames = names;
    lastDeviceName = deviceName;

    if (initialised)
    {
        if (namesChanged || deviceChanged || ! restored)
            restore (true);
    }
    else if (namesChanged || deviceChanged)
    {
        triggerAsyncUpdate();
    }
}

void Manager::languageChanged (babylon::Localisation*) { rebuild(); }

void Manager::handleAsyncUpdate() { restore (true); }

void Manager::restore (bool withApply)
{
    rebuild();

    if (store.hasProperty (Key::inputRoutingMode))
    {
        int value = store.getProperty (Key::inputRoutingMode).getInt();
        if (value < 0 || value >= numInputOrders)
            value = 0;

        const auto active = devices.getAudioDeviceSetup().inputChannels;
        sel = { 0, 0, 0 };
        int next = 0;

        for (int i = 0; i <= active.getHighestBit() && next < numInputs; i += 2)
        {
            if (! active[i] && ! active[i + 1])
                continue;

            const int input = inputOrders[value][next++];
            sel[(size_t) input] = i / 2 + 1;
            showSelection (input);
        }
    }

    if (withApply)
        applySelection();

    restored = true;
}

void Manager::applySelection()
{
    bool deckControls[4];
    for (int k = 0; k < 4; ++k)
        deckControls[k] = store.getProperty (deckControlKeys[k]).getBool();

    auto* device = openDevice();
    const int count = device != nullptr ? device->getInputChannelNames().size() : 0;
    juce::BigInteger channels;

    for (int input = 0; input < numInputs; ++input)
    {
        const int pair = sel[(size_t) input];
        if (pair > 0 && 2 * pair - 1 < count)
            channels.setRange (2 * pair - 2, 2, true);
    }

    // An input without channels cannot control a deck.
    if (sel[leftInput] <= 0)
        deckControls[0] = deckControls[1] = false;
    if (sel[rightInput] <= 0)
        deckControls[2] = deckControls[3] = false;

    store.setProperty (Key::inputRoutingMode, settings::PropertyValue (orderValueOf (sel)));
    appliedChannels = channels;

    if (device == nullptr || ! device->isPlaying())
        return;

    VelqaAudioDeviceManager::Setup setup (devices.getAudioDeviceSetup());
    const bool differed = setup.inputChannels != channels;

    // The same channels open already: applying them again would only restart the device (an
    // audible gap) to clear the flag that asks for the default channels.
    if (differed)
    {
        setup.inputChannels = channels;
        setup.useDefaultInputChannels = false;
        // A failure shows in the device manager's next change message.
        devices.setAudioDeviceSetup (setup, true);
    }

    for (int k = 0; k < 4; ++k)
        store.setProperty (deckControlKeys[k], settings::PropertyValue (deckControls[k]));

    if (differed)
        devices.sendChangeMessage();

    sendChangeMessage();
}

} // namespace velqa
