#pragma once

#include "maquillage/Request.h"
#include "velqa/core/plugin/PluginSettingsManager.h"

#include <cstdint>
#include <memory>

namespace maquillage
{
class LayoutManager;
}

namespace control
{
class Controllable;
}

namespace velqa
{

class DeviceMapper;

/** Whether the auto-play controller is playing the collection on its own: while it is, the
    skin may not drop media on the decks. The collection modules keep the flag; any thread. */
void setAutomaticPlaybackActive (bool active) noexcept;
bool isAutomaticPlaybackActive() noexcept;

/** The host object of one loaded video plug-in: its own settings and the two questions the skin
    asks of it while a file is dragged over deck A or deck B. Message thread only. */
class PluginInterface
{
public:
    enum MediaKind
    {
        music = 0,
        video = 1
    };

    /** Creates the settings manager and the two drop requests, and registers the requests with
        the layout manager when one is given. */
    explicit PluginInterface (maquillage::LayoutManager* layoutManager);
    virtual ~PluginInterface();

    /** The plug-in's control device (family Video, instance 1), which the session desk maps
        while the plug-in is loaded; null when it has none. */
    virtual control::Controllable* getControlDevice() { return nullptr; }
    /** The instance byte the control device answers under. */
    virtual std::uint8_t getControlDeviceInstance() const { return 1; }

    /** Adds the control device to the session's table of control devices under the Video
        family and the device's instance, or takes it out again; nothing without a device. */
    void registerDevice (DeviceMapper& table);
    void unregisterDevice (DeviceMapper& table);

    /** The control family of the video plug-in's controls. */
    static constexpr std::uint8_t videoFamily = 9;

    /** Whether the plug-in takes a dropped file of the kind on deck A (0) or deck B (1). */
    virtual bool acceptsMedia (int deck, int kind);

    PluginSettingsManager& getSettingsManager() noexcept { return *settingsManager; }
    /** The skin's layout manager handed in at construction, or null. */
    maquillage::LayoutManager* getLayoutManager() const noexcept { return layout; }

protected:
    /** Unregisters the two drop requests from the layout manager and deletes them; the
        requests then answer no more. Once; the destructor does it when the owner has not. */
    void releaseDropRequests();

private:
    maquillage::LayoutManager* layout;
    std::unique_ptr<PluginSettingsManager> settingsManager;
    std::unique_ptr<maquillage::Request> musicDropRequest, videoDropRequest;

    JUCE_DECLARE_NON_COPYABLE (PluginInterface)
};

/** A skin's question whether a dragged file of one kind may be dropped on the deck it names
    ("playerA" or "playerB"): false while automatic playback runs, else the plug-in's answer. */
class MediaDropRequest : public maquillage::Request
{
public:
    MediaDropRequest (const juce::String& name, PluginInterface& host, int kind);

    bool answer (const juce::String& deckName) override;
    bool evaluate (const juce::String& deckName) { return answer (deckName); }

private:
    PluginInterface& host;
    const int kind;
};

/** "isAudioMediaLoadingAllowed". */
class MusicDropRequest : public MediaDropRequest
{
public:
    explicit MusicDropRequest (PluginInterface& host);
};

/** "isVideoMediaLoadingAllowed". */
class VideoDropRequest : public MediaDropRequest
{
public:
    explicit VideoDropRequest (PluginInterface& host);
};

} // namespace velqa
