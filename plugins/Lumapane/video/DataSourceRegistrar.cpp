#include "DataSourceRegistrar.h"

#include "CaptureDevices.h"
#include "ControlMessage.h"
#include "Core.h"
#include "ThreadStop.h"

#include "maquillage/DataSourceRegistry.h"

#include <juce_graphics/juce_graphics.h>

namespace video
{

namespace
{
using maquillage::DataSource;
using M = ControlMessage;

constexpr const char* nameKey = "default";
constexpr const char* shaderKey = "shaderUri";
constexpr const char* iconKey = "iconUri";
constexpr const char* selectedIconKey = "selectedIconUri";
constexpr const char* selectableKey = "selectableEntryType";
constexpr const char* editableKey = "userEditableEntryType";
constexpr int titlerTarget = 10;

struct TransitionRow
{
    const char* name;
    const char* shaderUri;
    const char* icon;
    bool byDefault;
};

const TransitionRow transitionRows[] = {
    { "Screen", "brelvox_transition_screen/", "screen.png", true },
    { "Fade", "brelvox_transition_fade/", "fade.png", true },
    { "Additive", "brelvox_transition_add/", "additive.png", true },
    { "Multiply", "brelvox_transition_multiply/", "multiply.png", true },
    { "Upfaders Only", "brelvox_transition_volume/", "upfader.png", true },
    { "Ripple", "brelvox_transition_ripple/?textureAddressingMode=Mirror&time=1", "ripple.png", true },
    { "Pixelate", "brelvox_transition_pixelate/", "pixelate.png", true },
    { "RGB Shift", "brelvox_transition_rgbshift/", "rgbshift.png", true },
    { "Flash", "brelvox_transition_flash/?flashR=1.0&flashG=1.0&flashB=1.0&flashA=1.0", "flash.png", true },
    { "Strobe", "brelvox_transition_screen/?time=1&behaviour=strobe", "screen.png", true },
    { "Strobe Inverse", "brelvox_transition_screen/?time=1&behaviour=strobe-inverse", "screen.png", false },
    { "Subliminal", "brelvox_transition_screen/?time=1&behaviour=subliminal", "screen.png", false },
    { "Boxes", "brelvox_transition_alphamap/?texture=transition/boxes.png", "boxes.png", true },
    { "Plasma", "brelvox_transition_alphamap/?texture=transition/plasma.png", "plasma.png", true },
    { "Push H.", "brelvox_transition_push/?direction=0.0", "pushHorizontal.png", true },
    { "Push H. (invert)", "brelvox_transition_push/?direction=0.5", "pushHorizontalInverse.png", false },
    { "Push V.", "brelvox_transition_push/?direction=0.25", "pushVertical.png", true },
    { "Push V. (invert)", "brelvox_transition_push/?direction=0.75", "pushVerticalInverse.png", false },
    { "Push Swap", "brelvox_transition_swap/", "screen.png", true },
    { "Compress H.", "brelvox_transition_compress/?direction=0.0", "compressHorizontal.png", true },
    { "Compress H. (invert)", "brelvox_transition_compress/?direction=0.5", "compressHorizontalInverse.png", false },
    { "Compress V.", "brelvox_transition_compress/?direction=0.25", "compressVertical.png", true },
    { "Compress V. (invert)", "brelvox_transition_compress/?direction=0.75", "compressVerticalInverse.png", false },
    { "Elastic H.", "brelvox_transition_elastic/?direction=0.0", "elasticHorizontal.png", true },
    { "Elastic V.", "brelvox_transition_elastic/?direction=0.5", "elasticVertical.png", true },
    { "Wipe H.", "brelvox_transition_wipe/?softEdge=0.1&angle=0.0", "wipeHorizontal.png", true },
    { "Wipe H. (invert)", "brelvox_transition_wipe/?softEdge=0.1&angle=3.14159265", "wipeHorizontalInverse.png", false },
    { "Wipe V.", "brelvox_transition_wipe/?softEdge=0.1&angle=-1.57079633", "wipeVertical.png", true },
    { "Wipe V. (invert)", "brelvox_transition_wipe/?softEdge=0.1&angle=1.57079633", "wipeVerticalInverse.png", false },
    { "Wipe Radar", "brelvox_transition_alphamap/?texture=transition/radar.png", "wipeRadar.png", true },
    { "Wipe Circle", "brelvox_transition_alphamap/?texture=transition/circlein.png", "wipeCircle.png", true },
    { "Wipe Circle (invert)", "brelvox_transition_alphamap/?texture=transition/circleout.png", "wipeCircleInverse.png", false },
    { "Wipe Rainbow H.", "brelvox_transition_wiperainbow/?softEdge=0.6&angle=0.0", "wipeHorizontal.png", true },
    { "Wipe Rainbow H. (invert)", "brelvox_transition_wiperainbow/?softEdge=0.6&angle=3.14159265", "wipeHorizontalInverse.png", false },
    { "Wipe Rainbow V.", "brelvox_transition_wiperainbow/?softEdge=0.6&angle=-1.57079633", "wipeVertical.png", true },
    { "Wipe Rainbow V. (invert)", "brelvox_transition_wiperainbow/?softEdge=0.6&angle=1.57079633", "wipeVerticalInverse.png", false },
    { "Wipe Starburst", "brelvox_transition_alphamap/?texture=transition/starburst.png", "startburst.png", false },
    { "Wipe Twister", "brelvox_transition_alphamap/?texture=transition/twister.png", "twister.png", false },
    { "Wipe Waves", "brelvox_transition_alphamap/?texture=transition/waves.png", "waves.png", false },
    { "Wipe Alien", "brelvox_transition_alphamap/?texture=transition/alien.png", "alien.png", false },
};

struct EffectRow
{
    const char* name;
    const char* shaderUri;
    bool byDefault;
};

const EffectRow effectRows[] = {
    { "none", "", false },
    { "colorize", "brelvox_fx_charcoal/", true },
    { "more contrast", "brelvox_fx_contrastmore/", false },
    { "color Edge", "brelvox_fx_colorEdge/", true },
    { "less contrast", "brelvox_fx_contrastless/", false },
    { "image wall", "brelvox_fx_array/?textureAddressingMode=Wrap", true },
    { "zoom", "brelvox_fx_zoomBlur/", true },
    { "stripes", "brelvox_fx_stripes/", true },
    { "ripple", "brelvox_fx_ripple/", true },
    { "bloom", "brelvox_fx_bloom/", true },
    { "displace", "brelvox_fx_radiaDisplace/?textureAddressingMode=Mirror&divider=2.0", true },
    { "strong displace", "brelvox_fx_radiaDisplace/?textureAddressingMode=Mirror&divider=4.0", false },
    { "flash", "brelvox_fx_flash/?flashR=0.0&flashG=0.0&flashB=0.0&flashA=1.0", true },
    { "flash white", "brelvox_fx_flash/?flashR=1.0&flashG=1.0&flashB=1.0&flashA=1.0", false },
    { "swirl", "brelvox_fx_swirl/&time=1", true },
    { "brick", "brelvox_fx_brick/", true },
    { "cathode ray tube", "brelvox_fx_cathodeRayTube/?time=1", true },
    { "timed fade", "brelvox_fx_timedFade/?fxMinEndTime=0.5&fxMaxEndTime=6.0", true },
    { "kaleidoscope", "brelvox_fx_kaleidoscope/?textureAddressingMode=Wrap&time=1", true },
    { "none", "", true },
};

const char* const mixerTypeRows[][2] = {
    { "Split", "brelvox_sampler_mixer_split/" },
    { "Layered", "brelvox_sampler_mixer_layered/" },
    { "Blended", "brelvox_sampler_mixer_blended/" },
};

juce::PropertySet entry (const juce::String& name)
{
    juce::PropertySet set;
    set.setValue (nameKey, name);
    return set;
}

juce::PropertySet entry (const juce::String& name, const juce::String& shaderUri)
{
    auto set = entry (name);
    set.setValue (shaderKey, shaderUri);
    return set;
}

std::unique_ptr<DataSource> makeList (const juce::String& uri, int availability = 0)
{
    return std::make_unique<DataSource> (uri, 0, availability);
}

bool isSelectable (const DataSource& list, int index)
{
    const auto item = list.getItem (index);
    return ! item.containsKey (selectableKey) || item.getBoolValue (selectableKey, true);
}

int wrap (int n, int count) noexcept
{
    return count <= 0 ? -1 : (n >= count ? 0 : (n < 0 ? count - 1 : n));
}

juce::StringArray capturedCameraNames()
{
    return CaptureDevices::getInstance().getDeviceNames();
}

juce::StringArray systemTypefaceNames()
{
    return juce::Font::findAllTypefaceNames();
}
} // namespace

//==============================================================================
/** Reads the camera names on its own thread, since opening a busy device can block, and hands
    them to the message thread. */
class DataSourceRegistrar::CameraCheck : private juce::Thread,
                                         private juce::AsyncUpdater
{
public:
    CameraCheck (DataSourceRegistrar& owner) : juce::Thread ("CameraCheck"), registrar (owner) {}

    ~CameraCheck() override
    {
        stopAndJoin (*this);
        cancelPendingUpdate();
    }

    /** Message thread: asks for one reading; a reading still running absorbs the request. */
    void request()
    {
        if (! isThreadRunning())
            startThread();

        notify();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            wait (-1);

            if (threadShouldExit())
                return;

            auto names = registrar.cameraNames();
            {
                const juce::ScopedLock guard (lock);
                result = std::move (names);
            }
            triggerAsyncUpdate();
        }
    }

    void handleAsyncUpdate() override
    {
        juce::StringArray names;
        {
            const juce::ScopedLock guard (lock);
            names = result;
        }

        if (registrar.camerasDiffer (names))
            registrar.refillDeviceLists (names);
    }

    DataSourceRegistrar& registrar;
    juce::CriticalSection lock;
    juce::StringArray result;
};

//==============================================================================
class DataSourceRegistrar::Forwarder : public maquillage::DataSourceListener
{
public:
    explicit Forwarder (DataSourceRegistrar& owner) : registrar (owner) {}

    void selectionChanged (maquillage::DataSourceBase* source) override { registrar.selectionChanged (source); }

private:
    DataSourceRegistrar& registrar;
};

void DataSourceRegistrar::listenTo (DataSource& list)
{
    auto& forwarder = forwarders[&list];

    if (forwarder == nullptr)
        forwarder = std::make_unique<Forwarder> (*this);

    list.addListener (forwarder.get());
}

//==============================================================================
DataSourceRegistrar::DataSourceRegistrar (Core& owner, maquillage::DataSourceRegistry* registryToUse,
                                          CameraNames cameras, TypefaceNames typefaces)
    : core (owner), registry (registryToUse),
      cameraNames (cameras != nullptr ? std::move (cameras) : CameraNames (capturedCameraNames)),
      typefaceNames (typefaces != nullptr ? std::move (typefaces) : TypefaceNames (systemTypefaceNames))
{
    registerTransitions();
    registerSamplerMixerTypes();
    registerEffects();
    registerLinkLists();
    registerDeviceLists();
    registerTitlerLists();
    cameraCheck = std::make_unique<CameraCheck> (*this);
}

DataSourceRegistrar::~DataSourceRegistrar()
{
    stopTimer (deviceCheckTimer);
    cameraCheck.reset();

    for (auto* list : { &mixerAVList, &fx1AVList, &fx2AVList })
        releaseList (*list);

    for (auto& list : deviceLists)
        releaseList (list);

    for (auto* list : { &fxList, &allFxList, &defaultFxList, &sampler1, &sampler2, &allTransitionList,
                        &transitionList, &defaultTransitionList, &imagePresets, &textPresets, &fontFamilies, &fontStyles })
        releaseList (*list);
}

void DataSourceRegistrar::releaseList (ListPtr& list)
{
    if (list == nullptr)
        return;

    const auto found = forwarders.find (list.get());

    if (found != forwarders.end())
    {
        list->removeListener (found->second.get());
        forwarders.erase (found);
    }

    if (registry != nullptr)
        registry->unregisterDataSource (list.get());

    list.reset();
}

void DataSourceRegistrar::registerList (DataSource& list)
{
    // A taken address leaves the list working for the renderer, out of the skin's reach.
    if (registry != nullptr)
        registry->registerDataSource (&list, false);
}

void DataSourceRegistrar::registerTransitions()
{
    allTransitionList = makeList (allTransitions);
    transitionList = makeList (transitions);
    defaultTransitionList = makeList (defaultTransitions);

    for (const auto& row : transitionRows)
    {
        auto item = entry (juce::String (row.name).toUpperCase(), row.shaderUri);
        item.setValue (iconKey, juce::String ("images/video/transitions/") + row.icon);
        allTransitionList->addItem (item, true);
        transitionList->addItem (item, true);

        if (row.byDefault)
            defaultTransitionList->addItem (item, true);
    }

    registerList (*allTransitionList);
    registerList (*transitionList);
    registerList (*defaultTransitionList);

    // Persistent only after its registration: the active list starts on its first entry, and
    // its selection is still saved with the others.
    if (transitionList->getNumItems() > 0)
        transitionList->setSelected (0, true, true);

    transitionList->setPersistent (true);
    listenTo (*transitionList);
}

void DataSourceRegistrar::registerSamplerMixerTypes()
{
    sampler1 = makeList (sampler1MixerType);
    sampler2 = makeList (sampler2MixerType);

    for (auto* list : { sampler1.get(), sampler2.get() })
    {
        for (const auto& row : mixerTypeRows)
            list->addItem (entry (juce::String (row[0]).toUpperCase(), row[1]), true);

        list->setSelected (0, true, true);
    }

    for (auto* list : { sampler1.get(), sampler2.get() })
    {
        list->setPersistent (true);
        listenTo (*list);
    }

    registerList (*sampler1);
    registerList (*sampler2);
}

void DataSourceRegistrar::registerEffects()
{
    fxList = makeList (fx);
    allFxList = makeList (allFx);
    defaultFxList = makeList (defaultFx);

    for (const auto& row : effectRows)
    {
        const auto item = entry (juce::String (row.name).toUpperCase(), row.shaderUri);
        allFxList->addItem (item, true);

        if (row.byDefault)
        {
            fxList->addItem (item, true);
            defaultFxList->addItem (item, true);
        }
    }

    listenTo (*fxList);
    fxList->setPersistent (false);
    registerList (*fxList);
    registerList (*allFxList);
    registerList (*defaultFxList);
}

void DataSourceRegistrar::registerLinkLists()
{
    mixerAVList = makeList (mixerAV);
    fx1AVList = makeList (fx1AV);
    fx2AVList = makeList (fx2AV);

    for (const auto* name : { "AUDIO", "VIDEO", "A+V" })
        mixerAVList->addItem (entry (name), true);

    const char* const fxLinks[][3] = {
        { "AUDIO", "images/video/AV/AV_audio_dark.png", "images/video/AV/AV_audio_bright.png" },
        { "VIDEO", "images/video/AV/AV_video_dark.png", "images/video/AV/AV_video_bright.png" },
        { "AUDIO+VIDEO", "images/video/AV/AV_linked_dark.png", "images/video/AV/AV_linked_bright.png" },
    };

    for (auto* list : { fx1AVList.get(), fx2AVList.get() })
    {
        for (const auto& row : fxLinks)
        {
            auto item = entry (row[0]);
            item.setValue (iconKey, row[1]);
            item.setValue (selectedIconKey, row[2]);
            list->addItem (item, true);
        }
    }

    for (auto* list : { mixerAVList.get(), fx1AVList.get(), fx2AVList.get() })
    {
        list->setPersistent (true);
        listenTo (*list);
    }

    for (auto* list : { mixerAVList.get(), fx1AVList.get(), fx2AVList.get() })
        registerList (*list);
}

void DataSourceRegistrar::registerDeviceLists()
{
    for (const auto* letter : { "A", "B", "C", "D" })
        deviceLists.push_back (makeList (juce::String ("data://video/devices") + letter, 3));

    refillDeviceLists (cameraNames());

    for (auto& list : deviceLists)
    {
        list->setHeaderText ("Video Input");
        list->setPersistent (false);
        listenTo (*list);
        list->setSelected (0, true, true);
        registerList (*list);
    }

    startTimer (deviceCheckTimer, deviceCheckIntervalMs);
}

void DataSourceRegistrar::registerTitlerLists()
{
    imagePresets = makeList (titlerImage, 3);
    textPresets = makeList (titlerText, 3);

    for (auto* list : { imagePresets.get(), textPresets.get() })
    {
        for (const auto* name : { "New Preset", "Cancel changes", "---" })
        {
            auto item = entry (name);
            item.setValue (selectableKey, false);
            list->addItem (item, true);
        }

        listenTo (*list);
        list->setPersistent (true);
        registerList (*list);
    }

    fontFamilies = makeList (fontFamily);
    int arial = 0;

    for (const auto& name : typefaceNames())
    {
        const int index = fontFamilies->addItem (entry (name), false);

        if (name.equalsIgnoreCase ("arial"))
            arial = index;
    }

    fontFamilies->postContentChanged();
    listenTo (*fontFamilies);
    fontFamilies->setPersistent (false);
    registerList (*fontFamilies);
    fontFamilies->setSelected (arial, true, true);

    fontStyles = makeList (fontStyle);

    for (const auto* name : { "PLAIN", "BOLD", "ITALIC" })
        fontStyles->addItem (entry (name), true);

    listenTo (*fontStyles);
    fontStyles->setPersistent (false);
    registerList (*fontStyles);
    fontStyles->setSelected (0, true, true);
}

//==============================================================================
maquillage::DataSource* DataSourceRegistrar::getList (const juce::String& uri) const
{
    for (auto* list : { &sampler1, &sampler2, &allTransitionList, &transitionList, &defaultTransitionList, &fxList,
                        &allFxList, &defaultFxList, &mixerAVList, &fx1AVList, &fx2AVList, &imagePresets, &textPresets,
                        &fontFamilies, &fontStyles })
        if (*list != nullptr && (*list)->getUri() == uri)
            return list->get();

    for (auto& list : deviceLists)
        if (list->getUri() == uri)
            return list.get();

    return nullptr;
}

int DataSourceRegistrar::getSelectedIndex (const juce::String& uri) const
{
    const auto* list = getList (uri);
    return list != nullptr ? list->getFirstSelectedIndex() : -1;
}

juce::String DataSourceRegistrar::getSelectedItem (const juce::String& uri) const
{
    const auto* list = getList (uri);

    if (list == nullptr)
        return {};

    const int selected = list->getFirstSelectedIndex();
    return selected >= 0 ? list->getItemText (selected, shaderKey) : juce::String();
}

void DataSourceRegistrar::setItems (const juce::String& uri, const juce::StringArray& shaderUris)
{
    if (auto* list = getList (uri))
    {
        list->clearItems();

        for (const auto& address : shaderUris)
            list->addItem (entry (address, address), false);

        list->setSelected (0, true, false);
        list->postContentChanged();
    }
}

int DataSourceRegistrar::getNumItems (const juce::String& uri) const
{
    const auto* list = getList (uri);
    return list != nullptr ? list->getNumItems() : 0;
}

juce::String DataSourceRegistrar::getItemShaderUri (const juce::String& uri, int n) const
{
    const auto* list = getList (uri);
    return list != nullptr && n >= 0 && n < list->getNumItems() ? list->getItemText (n, shaderKey) : juce::String();
}

void DataSourceRegistrar::selectWrapped (DataSource& list, int n)
{
    const int index = wrap (n, list.getNumItems());

    // The core asked for this entry: it hears back even when the entry was selected already.
    if (index >= 0 && ! list.setSelected (index, true, true))
        list.postSelectionChanged();
}

void DataSourceRegistrar::selectTransition (int n)
{
    selectWrapped (*transitionList, n);
}

int DataSourceRegistrar::getSelectedTransitionIndex()
{
    if (transitionList->getFirstSelectedIndex() < 0)
        transitionList->setSelected (0, true, false);

    return transitionList->getFirstSelectedIndex();
}

juce::String DataSourceRegistrar::getSelectedTransitionUri()
{
    const int selected = getSelectedTransitionIndex();
    return selected >= 0 ? transitionList->getItemText (selected, shaderKey) : juce::String();
}

int DataSourceRegistrar::getSamplerMixerTypeIndex (int sampler) const
{
    if (sampler != 0 && sampler != 1)
        return -1;

    return (sampler == 0 ? sampler1 : sampler2)->getFirstSelectedIndex();
}

void DataSourceRegistrar::selectSamplerMixerType (int sampler, int n)
{
    if (sampler == 0 || sampler == 1)
        selectWrapped (*(sampler == 0 ? sampler1 : sampler2), n);
}

juce::String DataSourceRegistrar::getSamplerMixerTypeUri (int sampler) const
{
    if (sampler != 0 && sampler != 1)
        return {};

    return getSelectedItem (sampler == 0 ? sampler1MixerType : sampler2MixerType);
}

void DataSourceRegistrar::selectFirst (DataSource& list, bool notify)
{
    // Asking again for the first entry still tells the listeners, so that the titler takes the
    // defaults again.
    if (! list.setSelected (0, true, notify) && list.isSelected (0))
        list.postSelectionChanged();
}

void DataSourceRegistrar::selectFirstImagePreset (bool notify)
{
    selectFirst (*imagePresets, notify);
}

void DataSourceRegistrar::selectFirstTextPreset (bool notify)
{
    selectFirst (*textPresets, notify);
}

juce::PropertySet* DataSourceRegistrar::presetToStore (DataSource& list)
{
    const int selected = list.getFirstSelectedIndex();

    if (selected < 1)
    {
        selectFirst (list, true);
        return nullptr;
    }

    auto& preset = list.getItemProperties (selected);
    preset.setValue (editableKey, true);
    return &preset;
}

void DataSourceRegistrar::storeImagePreset (const juce::String& path, int placement, double size, double transparency)
{
    if (auto* preset = presetToStore (*imagePresets))
    {
        preset->setValue ("imagePath", path);
        preset->setValue ("imagePlacement", placement);
        preset->setValue ("imageSize", size);
        preset->setValue ("imageTransparency", transparency);
    }
}

void DataSourceRegistrar::storeTextPreset (const juce::String& content, const juce::String& fontFamilyName,
                                           int fontStyleNumber, const juce::String& colour,
                                           const juce::String& outlineColour, int placement, double size,
                                           double outlineSize, double transparency, double xSpeed, double ySpeed)
{
    if (auto* preset = presetToStore (*textPresets))
    {
        preset->setValue ("textContent", content);
        preset->setValue ("textFontFamily", fontFamilyName);
        preset->setValue ("textFontStyle", fontStyleNumber);
        preset->setValue ("textColor", colour);
        preset->setValue ("textOutlineColor", outlineColour);
        preset->setValue ("textPlacement", placement);
        preset->setValue ("textSize", size);
        preset->setValue ("textOutlineSize", outlineSize);
        preset->setValue ("textTransparency", transparency);
        preset->setValue ("textXSpeed", xSpeed);
        preset->setValue ("textYSpeed", ySpeed);
    }
}

//==============================================================================
void DataSourceRegistrar::refillDeviceLists (const juce::StringArray& names)
{
    for (auto& list : deviceLists)
    {
        list->clear (false);
        list->addItem (entry ("Player"), false);

        for (const auto& name : names)
            list->addItem (entry (name), false);
    }

    for (auto& list : deviceLists)
        list->postContentChanged();
}

bool DataSourceRegistrar::camerasDiffer (const juce::StringArray& names) const
{
    const auto& first = *deviceLists.front();

    if (first.getNumItems() != names.size() + 1)
        return true;

    for (int k = 0; k < names.size(); ++k)
        if (names[k] != first.getItemText (k + 1))
            return true;

    return false;
}

void DataSourceRegistrar::checkDevices()
{
    const auto names = cameraNames();

    if (camerasDiffer (names))
        refillDeviceLists (names);
}

void DataSourceRegistrar::timerCallback (int timerId)
{
    // X11 gives no device-change notice, so every tick checks.
    if (timerId == deviceCheckTimer)
        cameraCheck->request();
}

//==============================================================================
void DataSourceRegistrar::postTitlerValues (DataSource& list, bool text)
{
    const int s = list.getFirstSelectedIndex();

    if (s >= 0 && ! isSelectable (list, s))
        return;

    const bool defaults = s < 0;
    const auto item = list.getItem (s);
    const auto textOf = [&] (const char* key, const char* fallback)
    { return juce::var (defaults ? juce::String (fallback) : item.getValue (key)); };
    const auto intOf = [&] (const char* key, int fallback)
    { return juce::var (defaults ? fallback : item.getIntValue (key, 0)); };
    const auto doubleOf = [&] (const char* key, double fallback)
    { return juce::var (defaults ? fallback : item.getDoubleValue (key, 0.0)); };

    if (! text)
    {
        core.postMessage ({ titlerTarget, M::ImageTitlerPath, textOf ("imagePath", "") });
        core.postMessage ({ titlerTarget, M::ImageTitlerPlacement, intOf ("imagePlacement", 36) });
        core.postMessage ({ titlerTarget, M::ImageTitlerSize, doubleOf ("imageSize", 1.0) });
        core.postMessage ({ titlerTarget, M::ImageTitlerTransparency, doubleOf ("imageTransparency", 1.0) });
        return;
    }

    core.postMessage ({ titlerTarget, M::TextTitlerContent, textOf ("textContent", "") });
    core.postMessage ({ titlerTarget, M::TextTitlerColour, textOf ("textColor", "ffffffff") });
    core.postMessage ({ titlerTarget, M::TextTitlerOutlineColour, textOf ("textOutlineColor", "ff000000") });
    core.postMessage ({ titlerTarget, M::TextTitlerFontFamily, textOf ("textFontFamily", "Arial") });
    core.postMessage ({ titlerTarget, M::TextTitlerFontStyle, intOf ("textFontStyle", 0) });
    core.postMessage ({ titlerTarget, M::TextTitlerPlacement, intOf ("textPlacement", 36) });
    core.postMessage ({ titlerTarget, M::TextTitlerSize, doubleOf ("textSize", 0.5) });
    core.postMessage ({ titlerTarget, M::TextTitlerOutlineSize, doubleOf ("textOutlineSize", 0.0) });
    core.postMessage ({ titlerTarget, M::TextTitlerTransparency, doubleOf ("textTransparency", 1.0) });
    core.postMessage ({ titlerTarget, M::TextTitlerXSpeed, doubleOf ("textXSpeed", 0.5) });
    core.postMessage ({ titlerTarget, M::TextTitlerYSpeed, doubleOf ("textYSpeed", 0.5) });
}

void DataSourceRegistrar::devicesSelected()
{
    int chosen[4];

    for (size_t k = 0; k < deviceLists.size(); ++k)
        chosen[k] = deviceLists[k]->getFirstSelectedIndex();

    for (auto& list : deviceLists)
        list->clearUnavailable();

    for (size_t j = 0; j < deviceLists.size(); ++j)
        for (size_t k = 0; k < deviceLists.size(); ++k)
            if (k != j && chosen[k] > 0)
                deviceLists[j]->setAvailable (chosen[k] + 1, false);
}

void DataSourceRegistrar::selectionChanged (maquillage::DataSourceBase* source)
{
    if (source == nullptr)
        return;

    const int s = source->getFirstSelectedIndex();

    if (source == transitionList.get())
    {
        if (s < 0)
            return;

        const auto uri = transitionList->getItemText (s, shaderKey);
        transitionAnimated = uri.contains ("time=");
        core.postMessage ({ -1, M::Transition, uri });
    }
    else if (source == imagePresets.get())
    {
        postTitlerValues (*imagePresets, false);
    }
    else if (source == textPresets.get())
    {
        postTitlerValues (*textPresets, true);
    }
    else if (source == fontFamilies.get())
    {
        if (s >= 0)
            core.postMessage ({ titlerTarget, M::TextTitlerFontFamily, fontFamilies->getItemText (s) });
    }
    else if (source == fontStyles.get())
    {
        if (s >= 0)
            core.postMessage ({ titlerTarget, M::TextTitlerFontStyle, s });
    }
    else if (source == sampler1.get() || source == sampler2.get())
    {
        if (s >= 0)
            core.postMessage ({ source == sampler1.get() ? 2 : 6, M::SamplerMixerType,
                                static_cast<DataSource*> (source)->getItemText (s, shaderKey) });
    }
    else
    {
        for (auto& list : deviceLists)
        {
            if (source == list.get())
            {
                devicesSelected();
                return;
            }
        }
    }
}

} // namespace video
