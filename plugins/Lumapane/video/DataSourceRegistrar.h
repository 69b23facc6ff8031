#pragma once

#include "maquillage/DataSource.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace maquillage
{
class DataSourceRegistry;
}

namespace video
{

class Core;

/** The renderer's choices published as lists under "data://video/…": the transition and effect
    catalogues with their active and default sets, the samplers' mixer types, the audio/video
    link lists, the four video-input lists, the titler preset lists and the titler's fonts.
    Skins bind the lists to selectors; a selection made in certain lists comes back to the core
    as control messages. The device lists follow the cameras attached to the computer: every
    10 s a worker reads the camera names and posts them to the message thread, which refills the
    lists when they changed.

    One per video core, made before the render tree and deleted by the core. Construction,
    destruction, the list notifications and the timer run on the message thread. The select,
    store and get operations may also come from the render thread: the lists guard their
    selections with their own locks and post their notifications to the message thread, where
    the control messages are posted. Not copyable. */
class DataSourceRegistrar : public maquillage::DataSourceListener,
                            public juce::MultiTimer
{
public:
    /** The camera names in the capture layer's order. Called on a worker thread. */
    using CameraNames = std::function<juce::StringArray()>;
    /** The system's typeface names. Called on the message thread, at construction. */
    using TypefaceNames = std::function<juce::StringArray()>;

    static constexpr const char* allTransitions = "data://video/all_transitions";
    static constexpr const char* transitions = "data://video/transitions";
    static constexpr const char* defaultTransitions = "data://video/default_transitions";
    static constexpr const char* sampler1MixerType = "data://video/sampler1/mixerType";
    static constexpr const char* sampler2MixerType = "data://video/sampler2/mixerType";
    static constexpr const char* fx = "data://video/fx";
    static constexpr const char* allFx = "data://video/all_fx";
    static constexpr const char* defaultFx = "data://video/default_fx";
    static constexpr const char* mixerAV = "data://video/mixer/AV";
    static constexpr const char* fx1AV = "data://video/fx1/AV";
    static constexpr const char* fx2AV = "data://video/fx2/AV";
    static constexpr const char* titlerImage = "data://video/titler/image";
    static constexpr const char* titlerText = "data://video/titler/text";
    static constexpr const char* fontFamily = "data://video/titler/text/fontFamily";
    static constexpr const char* fontStyle = "data://video/titler/text/fontStyle";

    static constexpr int deviceCheckTimer = 0;
    static constexpr int deviceCheckIntervalMs = 10000;

    /** Builds and registers every list in `registry` (none when it is null: the lists then
        serve the core and the render tree only). Without name sources the capture layer's
        cameras and the framework's typefaces are listed. */
    explicit DataSourceRegistrar (Core& owner, maquillage::DataSourceRegistry* registry = nullptr,
                                  CameraNames cameraNames = {}, TypefaceNames typefaceNames = {});
    ~DataSourceRegistrar() override;

    Core& getCore() const noexcept { return core; }

    /** The list at one of the addresses above ("data://video/devicesA" to "…D" too); null for
        any other address. */
    maquillage::DataSource* getList (const juce::String& uri) const;
    maquillage::DataSource& getDeviceList (int index) const { return *deviceLists[(size_t) index]; }

    /** The first selected entry of a list, -1 when none or for an unknown list. */
    int getSelectedIndex (const juce::String& uri) const;
    /** The "shaderUri" of a list's selected entry; empty when none. */
    juce::String getSelectedItem (const juce::String& uri) const;
    /** Replaces a list's entries by one entry per shader address (named by it) and selects entry
        0 quietly; nothing for an unknown list. For the render tree's own checks. */
    void setItems (const juce::String& uri, const juce::StringArray& shaderUris);
    int getNumItems (const juce::String& uri) const;
    /** The "shaderUri" of a list's entry n; empty past its end or for an unknown list. */
    juce::String getItemShaderUri (const juce::String& uri, int n) const;

    /** Selects entry n of the active transitions: n at or above the entry count selects entry 0,
        n below 0 the last entry, an empty list stays as it is. The selection comes back to the
        core as a `Transition` message with the entry's shader address. */
    void selectTransition (int n);
    bool isTransitionAnimated() const noexcept { return transitionAnimated; }
    bool isSelectedTransitionAnimated() const noexcept { return isTransitionAnimated(); }
    /** Entry 0 is selected quietly when nothing is. */
    int getSelectedTransitionIndex();
    juce::String getSelectedTransitionUri();

    /** Sampler 0 or 1; -1, an empty text or nothing for any other sampler number. */
    int getSamplerMixerTypeIndex (int sampler) const;
    void selectSamplerMixerType (int sampler, int n);
    juce::String getSamplerMixerTypeUri (int sampler) const;

    void selectFirstImagePreset (bool notify);
    void selectFirstTextPreset (bool notify);
    /** Writes the values into the selected preset; with nothing or "New Preset" selected, selects
        "New Preset" instead and writes nothing. */
    void storeImagePreset (const juce::String& path, int placement, double size, double transparency);
    void storeTextPreset (const juce::String& content, const juce::String& fontFamilyName, int fontStyleNumber,
                          const juce::String& colour, const juce::String& outlineColour, int placement, double size,
                          double outlineSize, double transparency, double xSpeed, double ySpeed);

    /** Reads the camera names now (on the calling thread) and refills the device lists when they
        changed. */
    void checkDevices();
    /** Empties the device lists and fills them from the camera names given. */
    void refillDeviceLists (const juce::StringArray& cameraNames);

    // maquillage::DataSourceListener, message thread
    void selectionChanged (maquillage::DataSourceBase* source) override;

    // juce::MultiTimer, message thread
    void timerCallback (int timerId) override;

private:
    class CameraCheck;
    class Forwarder;

    using ListPtr = std::unique_ptr<maquillage::DataSource>;

    void registerList (maquillage::DataSource& list);
    void registerTransitions();
    void registerSamplerMixerTypes();
    void registerEffects();
    void registerLinkLists();
    void registerDeviceLists();
    void registerTitlerLists();
    void releaseList (ListPtr& list);
    /** A data source tells one listener object only: each list gets its own, which hands the
        notifications on to the registrar. */
    void listenTo (maquillage::DataSource& list);

    void selectWrapped (maquillage::DataSource& list, int n);
    void selectFirst (maquillage::DataSource& list, bool notify);
    /** The selected preset of a list, or null (having selected "New Preset"). */
    juce::PropertySet* presetToStore (maquillage::DataSource& list);
    void postTitlerValues (maquillage::DataSource& list, bool text);
    void devicesSelected();
    /** Whether the device lists no longer match the camera names. */
    bool camerasDiffer (const juce::StringArray& cameraNames) const;

    Core& core;
    maquillage::DataSourceRegistry* registry;
    CameraNames cameraNames;
    TypefaceNames typefaceNames;

    ListPtr sampler1, sampler2;
    ListPtr allTransitionList, transitionList, defaultTransitionList;
    ListPtr fxList, allFxList, defaultFxList;
    ListPtr mixerAVList, fx1AVList, fx2AVList;
    std::vector<ListPtr> deviceLists;
    ListPtr imagePresets, textPresets, fontFamilies, fontStyles;
    std::atomic<bool> transitionAnimated { false };
    std::unique_ptr<CameraCheck> cameraCheck;
    std::map<maquillage::DataSource*, std::unique_ptr<Forwarder>> forwarders;

    JUCE_DECLARE_NON_COPYABLE (DataSourceRegistrar)
};

} // namespace video
