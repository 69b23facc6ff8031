#include "VideoPluginInterface.h"

#include "pluginsdk/PluginShell.h"
#include "video/DataSourceRegistrar.h"
#include "video/SourceCamera.h"

namespace lumapanecore
{

namespace
{
constexpr int markedDevices = 24;

/** The 0-based device an address names, or nothing (no digits, 0, negative or beyond an int). */
std::optional<int> deviceIndexOf (const juce::String& address)
{
    return video::SourceCamera::deviceIndexOf (address.replace ("device://", "", true));
}
} // namespace

/** Tells the plug-in of one deck's device list. */
class VideoPluginInterface::DeviceListForwarder : public maquillage::DataSourceListener
{
public:
    DeviceListForwarder (VideoPluginInterface& pluginToTell, maquillage::DataSource& listToFollow, int deckIndex)
        : plugin (pluginToTell), list (listToFollow), deck (deckIndex)
    {
        list.addListener (this, true);
    }

    ~DeviceListForwarder() override { list.removeListener (this); }

    void contentChanged (maquillage::DataSourceBase*) override { plugin.deviceListChanged(); }
    void selectionChanged (maquillage::DataSourceBase*) override { plugin.deviceSelected (deck); }

private:
    VideoPluginInterface& plugin;
    maquillage::DataSource& list;
    const int deck;
};

bool VideoPluginInterface::loadChannelDevice (int channel, const juce::String& address)
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return false;

    auto& record = channels[(size_t) channel];

    if (record.deviceLoaded)
        releaseChannelDevice (channel);

    record.deviceLoaded = true;
    record.deviceAddress = address;
    record.deviceName = {};
    const auto index = deviceIndexOf (address);

    // The settings page holds the device it previews.
    if (shell != nullptr && shell->hasPluginSettings() && index && (deviceWord & 0xff) == *index)
        return false;

    // The number is checked against the devices listed now: a stale or forged one names no
    // device and marks nothing.
    if (const auto names = getCaptureDeviceNames(); index && *index < names.size())
    {
        record.deviceName = names[*index];

        if (*index < markedDevices)
            deviceWord |= 1 << (8 + *index);

        if (shell != nullptr)
            shell->setSettingInteger (liveCameraSetting, deviceWord);
    }

    return core != nullptr && core->setSource (channel, address, 0, hardwareAcceleration, record.sampler);
}

void VideoPluginInterface::releaseChannelDevice (int channel)
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return;

    if (const auto index = deviceIndexOf (channels[(size_t) channel].deviceAddress); index && *index < markedDevices)
        deviceWord &= ~(1 << (8 + *index));

    if (shell != nullptr)
        shell->setSettingInteger (liveCameraSetting, deviceWord);
}

int VideoPluginInterface::deviceListEntryFor (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("device://"))
        return 0;

    const auto index = deviceIndexOf (address);
    return index && *index < getCaptureDeviceNames().size() ? *index + 1 : -1;
}

void VideoPluginInterface::bindDeviceLists()
{
    if (core == nullptr || ! deviceListForwarders.empty())
        return;

    for (int deck = 0; deck < 2; ++deck)
        if (auto* list = core->getRegistrar().getList (deck == 0 ? "data://video/devicesA" : "data://video/devicesB"))
        {
            deviceLists[deck] = list;
            deviceListForwarders.push_back (std::make_unique<DeviceListForwarder> (*this, *list, deck));
        }
}

void VideoPluginInterface::releaseDeviceLists()
{
    deviceListForwarders.clear();
    deviceLists[0] = deviceLists[1] = nullptr;
}

void VideoPluginInterface::deviceSelected (int deck)
{
    if (shell == nullptr || ! juce::isPositiveAndBelow (deck, 2) || deviceLists[deck] == nullptr)
        return;

    const int selected = deviceLists[deck]->getFirstSelectedIndex();
    runScript (juce::String (deck == 0 ? "playerACameraChanged(" : "playerBCameraChanged(") + juce::String (selected) + ")");
}

void VideoPluginInterface::deviceListChanged()
{
    if (deviceLists[0] == nullptr)
        return;

    // Deck A's list counts for both.
    const int count = deviceLists[0]->getNumItems();

    if (count != lastKnownDeviceCount)
    {
        lastKnownDeviceCount = count;
        checkUnpluggedDevices();
    }

    if (shell != nullptr)
        shell->rebuildSettings (previewDeviceSetting);
}

void VideoPluginInterface::checkUnpluggedDevices()
{
    for (int deck = 0; deck < 2; ++deck)
    {
        const auto& record = channels[(size_t) deck];
        auto* list = deviceLists[deck];

        if (! record.deviceLoaded || list == nullptr)
            continue;

        bool listed = false;

        for (int i = 0; i < list->getNumItems() && ! listed; ++i)
            listed = list->getItemText (i, "default") == record.deviceName;

        if (listed || shell == nullptr)
            continue;

        runScript (deck == 0 ? "playerACameraChanged(1);" : "playerBCameraChanged(1);");
        shell->showMessageBox (2, "You unplugged an opened Video Device",
                               "A Video Device has been unplugged and has been unloaded from the player.", "OK");
    }
}

} // namespace lumapanecore
