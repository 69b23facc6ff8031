#include "velqa/core/plugin/host/PluginShellHost.h"

#include "pluginsdk/BoundaryText.h"
#include "pluginsdk/DeckNumbers.h"

#include "control/AliasTranslator.h"
#include "control/ControlCenter.h"
#include "core/PrivateFolder.h"
#include "maquillage/DataSourceRegistry.h"
#include "settings/PropertyEditor.h"
#include "settings/SettingDescriptor.h"
#include "settings/VideoPropertyEditors.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "task/Task.h"
#include "task/TaskManager.h"
#include "tracks/VideoTrackLink.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "media/AvWrapper.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "maquillage/LayoutComponent.h"
#include "vice/HeavyWeightWindowComponent.h"
#include "maquillage/LayoutManager.h"
#include "velqa/core/plugin/host/MiniFxNumbering.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/ChannelFaderWithVuMeterAudioProcessor.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "stuff/Command.h"
#include "stuff/NodeCommandProvider.h"
#include "trace/Traces.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"

#include <optional>
#include <utility>

namespace velqa
{

namespace
{
/** Suspends the collection's background jobs while a look-up reads or imports rows. */
struct JobPause
{
    JobPause() : jobs (stuff::getWorkTaskManager())
    {
        if (jobs != nullptr)
            jobs->suspendJobs (-1);
    }
    ~JobPause()
    {
        if (jobs != nullptr)
            jobs->resumeJobs();
    }
    task::TaskManager* jobs;
};

pluginsdk::WideText wideOf (const std::u16string& text) noexcept
{
    return text.c_str();
}

std::u16string toU16 (const juce::String& text)
{
    return std::u16string (reinterpret_cast<const char16_t*> (text.toUTF16().getAddress()));
}
} // namespace

PluginShellHost::PluginShellHost (pluginsdk::PluginInterface* pluginObject, control::ControlCenter* centre,
                                  maquillage::LayoutManager* layoutManager)
    : PluginInterface (layoutManager),
      plugin (pluginObject),
      controlCenter (centre),
      relaySources (std::make_unique<ProgramRelaySources> (
          [this] { return plugin != nullptr ? plugin->getDefaultVideoSyncMode() : 0; })),
      eventRelay (std::make_unique<PluginEventRelay> ([this] { return plugin.get(); }, *relaySources))
{
    if (plugin != nullptr)
    {
        plugin->setPluginShell (this);
        plugin->setControlCenter (controlCenter);
        getSettingsManager().addListener (this);
        plugin->setPluginSettingsManager (&getSettingsManager());
    }

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

PluginShellHost::~PluginShellHost()
{
    if (auto* extractors = tracks::ArtworkExtractors::getInstance())
        extractors->remove (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    mediaTimeRefresh.follow (false);
    stopListeningToMixer();
    for (int unit = 0; unit < (int) miniFxUnits.size(); ++unit)
        if (auto* fx = miniFxUnits[(size_t) unit].exchange (nullptr))
            fx->removeListener (this);

    // A plug-in that took the recording format away from the user gives it back when it goes.
    if (programSettings != nullptr)
        programSettings->setProperty (BrelvoxSettingsProvider::recAudioFormatIsEnabledToUser, settings::PropertyValue (true));

    releaseDropRequests();
    getSettingsManager().removeListener (this);

    // The plug-in may still reach its shell while it goes.
    plugin.reset();
}

//==============================================================================
control::Controllable* PluginShellHost::getControlDevice()
{
    return plugin.get();
}

std::uint8_t PluginShellHost::getControlDeviceInstance() const
{
    std::uint8_t family = 0, instance = 0;
    juce::String name;
    if (plugin != nullptr)
        plugin->getOwnerInfo (family, instance, name);
    return instance != 0 ? instance : 1;
}

void PluginShellHost::registerControls()
{
    if (plugin == nullptr)
        return;

    plugin->registerControls (videoFamily);

    if (controlCenter != nullptr)
        controlCenter->registerControls (*plugin);
}

void PluginShellHost::removeControls()
{
    if (plugin == nullptr || controlCenter == nullptr)
        return;

    std::uint8_t family = 0, instance = 0;
    juce::String owner;
    plugin->getOwnerInfo (family, instance, owner);

    if (owner.isNotEmpty())
        controlCenter->unregisterCategory (owner);
}

//==============================================================================
juce::Array<juce::AudioFormat*> PluginShellHost::getAudioFormats()
{
    juce::Array<juce::AudioFormat*> formats;
    if (plugin == nullptr)
        return formats;

    int count = 0;
    if (auto** array = plugin->getAudioFormats (&count))
        for (int i = 0; i < count; ++i)
            formats.add (array[i]);

    return formats;
}

int PluginShellHost::getHotSamplingMode()
{
    return plugin != nullptr ? plugin->getHotSamplingMode() : -1;
}

bool PluginShellHost::isDeckVideoInUse (int deckBit)
{
    return plugin != nullptr && plugin->isDeckVideoInUse (deckBit);
}

double PluginShellHost::getFxGateFirstValue (int gate)
{
    return plugin != nullptr ? plugin->getFxGateFirstValue (gate) : 0.0;
}

juce::StringArray PluginShellHost::getSettingChoices (int id)
{
    return plugin != nullptr ? plugin->getSettingChoices (id) : juce::StringArray();
}

//==============================================================================
void PluginShellHost::setConnected (bool shouldBeConnected, bool keepGates)
{
    connected = shouldBeConnected;
    if (plugin == nullptr)
        return;

    mediaTimeRefresh.follow (connected);

    if (connected)
    {
        plugin->setFxTweakDepth (fxTweakDepth);
        plugin->refreshFxGates();
        plugin->refreshMixerGates();
        return;
    }

    if (! keepGates)
        plugin->destroyGates();

    stopListeningToMixer();
    djMixer.store (nullptr);
    for (auto& fader : channelFaders)
        fader.store (nullptr);
    for (int unit = 0; unit < (int) miniFxUnits.size(); ++unit)
        setMiniFxUnit (unit, nullptr);
}

void PluginShellHost::stopListeningToMixer()
{
    if (auto* mixer = djMixer.load())
    {
        mixer->getCrossfaderProcessor().removeChangeListener (this);
        mixer->removeFxChannelListener (this);
    }
    for (auto& fader : channelFaders)
        if (auto* processor = fader.load())
            processor->removeChangeListener (this);
}

void PluginShellHost::setMixer (DJMixerAudioProcessor* mixer)
{
    if (auto* previous = djMixer.load(); previous != nullptr && previous != mixer)
    {
        previous->getCrossfaderProcessor().removeChangeListener (this);
        previous->removeFxChannelListener (this);
    }

    djMixer.store (mixer);
    if (mixer != nullptr)
    {
        mixer->getCrossfaderProcessor().addChangeListener (this);
        mixer->removeFxChannelListener (this);
        mixer->addFxChannelListener (this);
        mixer->tellFxChannels (this);
    }
}

void PluginShellHost::fxChannelChanged (DJMixerAudioProcessor*, int channel, int unit)
{
    if (plugin != nullptr)
        plugin->fxInputChanged (channel, unit);
}

void PluginShellHost::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (plugin == nullptr || source == nullptr)
        return;

    if (auto* mixer = djMixer.load(); mixer != nullptr && source == &mixer->getCrossfaderProcessor())
    {
        plugin->crossfaderChanged (mixer->getCrossfaderProcessor().getPosition());
        return;
    }

    for (size_t channel = 0; channel < channelFaders.size(); ++channel)
        if (auto* fader = channelFaders[channel].load(); fader != nullptr && source == fader)
        {
            plugin->channelFaderChanged ((int) channel, fader->getLevel (true));
            return;
        }
}

void PluginShellHost::tweaksChanged (fx::Tweakable* tweakable)
{
    if (plugin == nullptr || tweakable == nullptr)
        return;

    for (size_t index = 0; index < miniFxUnits.size(); ++index)
        if (auto* unit = miniFxUnits[index].load(); unit != nullptr && static_cast<fx::Tweakable*> (unit) == tweakable)
        {
            plugin->miniFxChanged ((int) index, unit->getSelectedEffect(), unit->isActive(), unit->getValueX(), unit->getValueY());
            return;
        }
}

namespace
{
/** Whether the X input focus is in one of the program's windows. */
bool programHoldsInputFocus()
{
    for (int index = juce::ComponentPeer::getNumPeers(); --index >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (index); peer != nullptr && peer->isFocused())
            return true;

    return false;
}

bool isSkinElementWindow (juce::Component* window)
{
    return dynamic_cast<maquillage::LayoutComponent*> (window) != nullptr;
}
} // namespace

void PluginShellHost::globalFocusChanged (juce::Component* focused)
{
    // The desktop's focus callback comes later than the change and only with where the keys are
    // then, so the window is compared with the last one seen. The keys coming back from a skin
    // element in a window of its own (an output full screen on the one screen hands them back to
    // the window that keeps them) or from nowhere while the program kept the X focus (the X focus
    // moved between its own windows, and JUCE saw the loss first) are not the window coming back.
    const auto heldFocus = std::exchange (programHeldFocus, focused != nullptr || programHoldsInputFocus());
    if (focused == nullptr)
        return;

    auto* window = focused->getTopLevelComponent();
    const auto cameFrom = std::exchange (lastFocusWindow, juce::Component::SafePointer<juce::Component> (window));
    if (plugin == nullptr || isSkinElementWindow (window))
        return;

    const auto cameBack = ! heldFocus || (cameFrom != nullptr && cameFrom.getComponent() != window && ! isSkinElementWindow (cameFrom));
    if (auto* peer = window->getPeer(); cameBack && peer != nullptr && window->isShowing() && peer->isFocused())
        plugin->mainWindowActivated();
}

bool PluginShellHost::scanVideoOnlyControls (const control::AliasTranslator& aliases,
                                             const std::function<bool (const control::ControlAddress&)>& isBound)
{
    if (plugin == nullptr || isBound == nullptr)
        return false;

    const auto mapped = [&] (const juce::String& alias) {
        control::ControlAddress address;
        return aliases.getAddressForAlias (alias, address) && isBound (address);
    };

    bool told = false;
    if (mapped ("fam(Video)[0x1].VideoOnlyCrossFade"))
    {
        plugin->videoCrossfaderMapped();
        told = true;
    }

    for (const char* side : { "A", "B", "C", "D" })
        if (mapped ("fam(Video)[0x1].VideoOnlyVolumeFade" + juce::String (side)))
        {
            plugin->videoVolumesMapped();
            return true;
        }

    return told;
}

void PluginShellHost::setFxTweakDepth (bool enabled)
{
    fxTweakDepth = enabled;
    if (plugin != nullptr)
        plugin->setFxTweakDepth (enabled);
}

void PluginShellHost::setChannelFader (int channel, ChannelFaderWithVuMeterAudioProcessor* fader)
{
    if (channel < 0 || channel >= (int) channelFaders.size())
        return;

    if (auto* previous = channelFaders[(size_t) channel].exchange (fader); previous != nullptr && previous != fader)
        previous->removeChangeListener (this);
    if (fader != nullptr)
        fader->addChangeListener (this);
}

ChannelFaderWithVuMeterAudioProcessor* PluginShellHost::getChannelFader (int channel) const noexcept
{
    return channel >= 0 && channel < (int) channelFaders.size() ? channelFaders[(size_t) channel].load() : nullptr;
}

int PluginShellHost::findChannel (const ChannelFaderWithVuMeterAudioProcessor* fader) const noexcept ZINDO_REALTIME
{
    if (fader == nullptr)
        return -1;

    for (size_t i = 0; i < channelFaders.size(); ++i)
        if (channelFaders[i].load (std::memory_order_acquire) == fader)
            return (int) i;

    return -1;
}

void PluginShellHost::setMiniFx (int unit, int effect, int on, double first, double second)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    auto* fx = findMiniFxUnit (unit);
    if (manager == nullptr || manager->hasStopMessageBeenSent() || fx == nullptr)
        return;

    fx->setActive (on != 0);
    fx->setValueX (first);
    fx->setValueY (second);
    // The effect last, so that it starts with the values it is meant to have.
    fx->selectEffect (unitIndexOfEntryNumber (getMiniFxEffectNames(), effect));
}

void PluginShellHost::setMiniFxUnit (int index, MiniFx* unit)
{
    if (index < 0 || index >= (int) miniFxUnits.size())
        return;

    if (auto* previous = miniFxUnits[(size_t) index].exchange (unit); previous != nullptr)
        previous->removeListener (this);

    const int count = unit != nullptr ? unit->getNumEffects() : 0;
    if (plugin == nullptr || count <= 0)
        return;

    unit->addListener (this);

    // The unit's stored selection is the FX panel's number: the plug-in takes it wrapped into the
    // unit's effects, so that 0 is the last one.
    const int key = index == 0 ? BrelvoxSettingsProvider::fx1Selection : BrelvoxSettingsProvider::fx2Selection;
    int stored = 0;

    if (programSettings != nullptr && programSettings->hasProperty (key))
        if (const auto& value = programSettings->getProperty (key); value.isInt())
            stored = value.getInt();

    const int wrapped = ((stored - 1) % count + count) % count;
    setFxGateEffectFromPanel (index, wrapped + 1);
    unit->notifyListeners();
}

MiniFx* PluginShellHost::getMiniFxUnit (int index) const noexcept
{
    return index >= 0 && index < (int) miniFxUnits.size() ? miniFxUnits[(size_t) index].load() : nullptr;
}

bool PluginShellHost::getMixerGateCrossfader (float& left, float& right) ZINDO_REALTIME
{
    return plugin != nullptr && plugin->getMixerGateCrossfader (&left, &right);
}

bool PluginShellHost::setMixerGateCrossfader (float left, float right, float position, bool quiet) ZINDO_REALTIME
{
    return plugin != nullptr && plugin->setMixerGateCrossfader (left, right, position, quiet);
}

bool PluginShellHost::getChannelGateVolume (const ChannelFaderWithVuMeterAudioProcessor* fader, float& level) ZINDO_REALTIME
{
    const int channel = findChannel (fader);
    return channel >= 0 && plugin != nullptr && plugin->getChannelGateVolume (channel, &level);
}

bool PluginShellHost::setChannelGateVolume (const ChannelFaderWithVuMeterAudioProcessor* fader, float level) ZINDO_REALTIME
{
    const int channel = findChannel (fader);
    return channel >= 0 && plugin != nullptr && plugin->setChannelGateVolume (channel, level);
}

bool PluginShellHost::usesModule (const juce::String& name)
{
    return plugin != nullptr && plugin->usesModule (reinterpret_cast<pluginsdk::WideText> (name.toUTF16().getAddress()));
}

bool PluginShellHost::ownsAudioFormat (juce::AudioFormat* format)
{
    return plugin != nullptr && plugin->ownsAudioFormat (format);
}

bool PluginShellHost::acceptsAnalysis (const juce::String& path)
{
    return plugin != nullptr && plugin->acceptsAnalysis (&path);
}

void PluginShellHost::analyse (const juce::String& path, task::Task* task, std::intptr_t word, float progress)
{
    if (plugin == nullptr)
        return;

    struct TaskProgress : pluginsdk::AnalysisProgress
    {
        explicit TaskProgress (task::Task& analysis) : target (analysis) {}
        void setProgress (float percent, bool notify) override { target.setProgress (percent, notify); }
        task::Task& target;
    };

    if (task == nullptr)
    {
        plugin->analyse (path, nullptr, word, progress);
        return;
    }

    TaskProgress wrapped (*task);
    plugin->analyse (path, &wrapped, word, progress);
}

int PluginShellHost::getNumProperties()
{
    return plugin != nullptr ? plugin->getSettingCount() : 0;
}

void PluginShellHost::getPropertyIds (juce::Array<int>& ids)
{
    if (plugin != nullptr)
        plugin->getSettingIds (&ids);
}

int PluginShellHost::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    return declareSetting (key, descriptor) ? 1 : 0;
}

bool PluginShellHost::declareSetting (int id, settings::SettingDescriptor& descriptor)
{
    if (plugin == nullptr)
        return false;

    juce::String name, description, group;
    juce::var value;
    plugin->declareSettings (id, &name, &value, &description, &group);

    const bool hidden = description == "hidden";
    std::optional<settings::PropertyValue> defaultValue;
    std::unique_ptr<settings::PropertyEditor> editor;

    if (value.isBool())
    {
        defaultValue.emplace (static_cast<bool> (value));
        if (! hidden)
            editor = std::make_unique<settings::BoolPropertyEditor>();
    }
    else if (value.isInt() || value.isInt64())
    {
        defaultValue.emplace (static_cast<int> (value));
        if (! hidden)
        {
            if (plugin->hasSettingChoices (id))
            {
                juce::StringArray choices;
                for (const auto& choice : plugin->getSettingChoices (id))
                    choices.add (juce::translate (choice));
                editor = std::make_unique<settings::ListPropertyEditor> (choices);
            }
            else
            {
                int minimum = 0, maximum = 0;
                plugin->getSettingRange (id, &minimum, &maximum);
                editor = std::make_unique<settings::IntPropertyEditor> (minimum, maximum);
            }
        }
    }
    else if (auto* custom = dynamic_cast<pluginsdk::CustomSettingComponentDescription*> (value.getObject()))
    {
        if (custom->kind == 0)
            defaultValue.emplace (static_cast<int> (custom->value));
        else if (custom->kind >= 1 && custom->kind <= 3)
            defaultValue.emplace (custom->value.toString());

        if (defaultValue.has_value() && ! hidden)
        {
            switch (custom->kind)
            {
                case 0: editor = std::make_unique<settings::CameraPropertyEditor>(); break;
                case 1: editor = std::make_unique<settings::FilterMaskListPropertyEditor>(); break;
                case 2: editor = std::make_unique<settings::CorrespondanceListPropertyEditor>(); break;
                default: editor = std::make_unique<settings::PlaneTransformPropertyEditor>(); break;
            }
        }
    }

    if (name.isEmpty() || ! defaultValue.has_value() || (editor == nullptr && ! hidden))
        return false;

    if (hidden)
    {
        descriptor.declareSimple (name, *defaultValue);
        return true;
    }

    const int height = editor->hasOwnHeight() ? editor->getPreferredHeight() : settingEditorHeight;
    descriptor.declare (name, *defaultValue, description, settingCategory, std::move (editor), height, group);
    return true;
}

bool PluginShellHost::declareSettingInto (int id)
{
    settings::SettingDescriptor descriptor (id);
    if (! declareSetting (id, descriptor))
        return false;

    getSettingsManager().addDescriptor (descriptor);
    return true;
}

void PluginShellHost::declarePluginSettings()
{
    if (plugin == nullptr || settingsDeclared)
        return;

    settingsDeclared = true;
    juce::Array<int> ids;
    getPropertyIds (ids);

    // Only the settings the plug-in declares get an entry (registerProvider would keep an empty
    // one for every other id).
    for (const int id : ids)
        declareSettingInto (id);

    setManager (&getSettingsManager());
}

void PluginShellHost::settingChanged (settings::SettingsManager* changed, int key)
{
    if (plugin != nullptr && changed == &getSettingsManager())
        plugin->settingChanged (changed, key);
}

void PluginShellHost::sendCommand (int commandId)
{
    const control::ControlCommand command (control::ControlAddress::makeApplication (static_cast<std::uint32_t> (commandId)),
                                           control::ControlAction::getTrigger());
    controlCenter->perform (command, control::Modifiers());
}

void PluginShellHost::rebuildSettings (int id)
{
    auto* page = settingsPage.getComponent();
    const int tab = page != nullptr ? page->getCurrentTabIndex() : -1;

    // The page lets go of its editors while the setting is made again.
    if (tab >= 0 && controlCenter != nullptr)
        sendCommand (settingsRebuildStarts);

    if (plugin != nullptr)
    {
        auto& manager = getSettingsManager();
        // The value stays when the new declaration is of the same kind.
        std::optional<settings::PropertyValue> kept;
        if (manager.hasProperty (id))
            kept.emplace (manager.getProperty (id));

        manager.removeProperty (id);
        if (declareSettingInto (id) && kept.has_value() && kept->getKind() == manager.getProperty (id).getKind())
            manager.setProperty (id, *kept);
    }

    if (tab >= 0)
    {
        if (controlCenter != nullptr)
            sendCommand (settingsRebuildEnds);
        // Closing and opening the preferences made the page anew: its tabs are the new ones.
        if (auto* shown = settingsPage.getComponent())
            shown->setCurrentTabIndex (tab);
    }
}

bool PluginShellHost::loadSettingsText (const juce::String& text)
{
    declarePluginSettings();

    bool older = false;
    getSettingsManager().readText (
        text,
        [this] (int key, int& minimum, int& maximum) {
            if (plugin == nullptr)
                return false;
            minimum = maximum = 0;
            plugin->getSettingRange (key, &minimum, &maximum);
            return minimum < maximum;
        },
        &older);
    return older;
}

juce::String PluginShellHost::getSettingsText()
{
    return getSettingsManager().writeText();
}

//==============================================================================
double PluginShellHost::getChannelMediaTime (int channel)
{
    // The render thread's question: the record the message thread keeps, never a deck.
    return mediaTimes.get (channel);
}

void PluginShellHost::refreshMediaTimes()
{
    const int syncMode = plugin != nullptr ? plugin->getDefaultVideoSyncMode() : 0;

    for (int deck = pluginsdk::deckindex::deckA; deck < pluginsdk::deckindex::videoDeckCount; ++deck)
    {
        const int channel = pluginsdk::videoChannelOfDeckBit (pluginsdk::deckBitOfIndex (deck));
        auto* player = deck < getPlayerCount() ? getPlayer (deck) : nullptr;
        if (player == nullptr || player->getMediaSource() == nullptr)
        {
            mediaTimes.clear (channel);
            continue;
        }

        const bool mapped = plugin != nullptr && player->hasSeparateVideoTrack();
        double scale = 1.0, offset = 0.0;
        if (mapped && syncMode != 0)
        {
            scale = player->getVideoBpmRatio();
            offset = std::max (0.0, player->getVideoOffset (syncMode, scale));
        }
        mediaTimes.set (channel, true, player->getPosition(), player->getLength(), mapped, scale, offset);
    }

    for (const int sampler : { pluginsdk::sampler::first, pluginsdk::sampler::second })
        for (int slot = pluginsdk::sampler::firstVideoSlot;
             slot < pluginsdk::sampler::firstVideoSlot + pluginsdk::sampler::videoSlotCount; ++slot)
        {
            // The pads count from 0 here, the slot numbers from 1.
            const int channel = pluginsdk::videoChannelOfPad (sampler, slot);
            const int pad = slot - 1;
            auto* player = sampler < getSamplerCount() && pad < getSamplerSlotCount (sampler) ? getSamplePlayer (sampler, pad)
                                                                                               : nullptr;
            if (player == nullptr || player->getMediaSource() == nullptr)
                mediaTimes.clear (channel);
            else
                mediaTimes.set (channel, true, player->getPosition(), player->getLength(), false, 1.0, 0.0);
        }
}

double PluginShellHost::getAudioEnvelopeLevel (int which)
{
    // The video engine's thread: two atomic levels of the mixer, nothing else.
    if (which != 0 && which != 1)
        return 0.0;
    auto* mixer = getMixer();
    return mixer != nullptr ? static_cast<double> (mixer->getFxInputLevel (which + 1)) : 0.0;
}

core::Ref<tracks::Track> PluginShellHost::dropOnCollection (const juce::String& uri)
{
    auto collection = openCollection();
    core::Ref<stuff::NodeCommandProvider> provider (stuff::getNodeCommandProvider());
    if (collection == nullptr || provider == nullptr)
        return nullptr;

    auto node = stuff::findNode (collection->getRootUri());
    if (node == nullptr)
        return nullptr;

    auto command = provider->getDropCommand (*node, uri, 128, -1);
    if (command == nullptr)
        return nullptr;

    const auto result = command->execute();
    auto* dropped = dynamic_cast<stuff::MoveCommand*> (command.get());
    if ((result != nullptr && ! result->isOk()) || dropped == nullptr || dropped->getTargetIds().isEmpty())
        return nullptr;

    return collection->findTrack (dropped->getTargetIds().getId (0));
}

void PluginShellHost::getTrackVideoSource (juce::String uri, const pluginsdk::WideText* path, double* start, double* end, std::int64_t* trackId)
{
    core::Ref<tracks::Track> track;
    {
        const JobPause pause;
        track = dropOnCollection (uri);
    }
    if (track == nullptr)
        return;

    const auto source = findVideoSource (*track);
    if (trackId != nullptr)
        *trackId = static_cast<std::int64_t> (track->getId().getValue());
    if (start != nullptr)
        *start = source.start;
    if (end != nullptr)
        *end = source.end;

    // The text stays with the host object until the next call.
    keptVideoSource = toU16 (source.path);
    if (path != nullptr)
        *const_cast<pluginsdk::WideText*> (path) = wideOf (keptVideoSource);
}

void* PluginShellHost::attachNativeWindow (pluginsdk::ByteText id, void* window)
{
    return attachHeavyWeightWindow (findSkinContent (id), window);
}

juce::Component* PluginShellHost::findSkinContent (pluginsdk::ByteText id) const
{
    auto* component = findSkinComponent (id);
    auto* layoutComponent = dynamic_cast<maquillage::LayoutComponent*> (component);
    return layoutComponent != nullptr ? layoutComponent->getContentComponent() : nullptr;
}

juce::Component* PluginShellHost::findSkinComponent (pluginsdk::ByteText id) const
{
    auto* skin = getLayoutManager();
    return skin != nullptr && id != nullptr ? skin->getComponentById (pluginsdk::boundaryText (id)) : nullptr;
}

void* attachHeavyWeightWindow (juce::Component* content, void* client)
{
    auto* heavyWeight = dynamic_cast<vice::HeavyWeightWindowComponent*> (content);
    if (heavyWeight == nullptr)
        return nullptr;

    // The plug-in's renderer is the client: it learns where the window is, and the window is
    // made again under its lock.
    if (auto* locker = static_cast<vice::HeavyWeightWindowComponentResizeLocker*> (client))
    {
        heavyWeight->setResizeLocker (locker);
        heavyWeight->addHeavyWeightListener (locker);
    }
    heavyWeight->openNativeWindow();
    return reinterpret_cast<void*> (static_cast<std::uintptr_t> (heavyWeight->getNativeWindowHandle()));
}

void detachHeavyWeightWindow (juce::Component* content, void* client)
{
    auto* heavyWeight = dynamic_cast<vice::HeavyWeightWindowComponent*> (content);
    if (heavyWeight == nullptr)
        return;

    auto* locker = static_cast<vice::HeavyWeightWindowComponentResizeLocker*> (client);
    heavyWeight->removeHeavyWeightListener (locker);
    heavyWeight->setResizeLocker (nullptr);
}

void recreatePeerOf (juce::Component* component)
{
    auto* peer = component != nullptr ? component->getPeer() : nullptr;
    if (peer == nullptr || ! component->isOnDesktop())
        return;

    const int flags = peer->getStyleFlags();
    component->removeFromDesktop();
    component->addToDesktop (flags);
}

void PluginShellHost::recreateComponentPeer (pluginsdk::ByteText id)
{
    recreatePeerOf (findSkinComponent (id));
}

void PluginShellHost::detachNativeWindow (pluginsdk::ByteText id, void* window)
{
    detachHeavyWeightWindow (findSkinContent (id), window);
}

control::ControlCenter* PluginShellHost::getControlCenter()
{
    return controlCenter;
}

maquillage::DataSourceRegistry* PluginShellHost::getDataSourceRegistry()
{
    return maquillage::DataSourceRegistry::getInstance();
}

int PluginShellHost::getMonitorCount()
{
    return juce::Desktop::getInstance().getDisplays().displays.size();
}

juce::ComponentPeer* PluginShellHost::getFocusedPeer()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        return focused->getPeer();
    return nullptr;
}

void PluginShellHost::showMessageBox (int kind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText button)
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    const auto programName = application != nullptr ? application->getApplicationName() : juce::String ("Zindo");
    const auto buttonText = pluginsdk::boundaryText (button).replace ("Zindo", programName);
    juce::AlertWindow::showMessageBox (static_cast<juce::MessageBoxIconType> (juce::jlimit (0, 3, kind)),
                                       juce::translate (pluginsdk::boundaryText (title)),
                                       juce::translate (pluginsdk::boundaryText (message)), juce::translate (buttonText));
}

juce::String* PluginShellHost::showTextInputDialog (juce::String* result, int iconKind, pluginsdk::ByteText title, pluginsdk::ByteText message, pluginsdk::ByteText defaultName)
{
    if (result == nullptr)
        return nullptr;

    juce::AlertWindow window (pluginsdk::boundaryText (title), pluginsdk::boundaryText (message),
                              static_cast<juce::MessageBoxIconType> (juce::jlimit (0, 3, iconKind)));
    window.addTextEditor ("NameEditor", pluginsdk::boundaryText (defaultName));
    window.addButton (TRANS ("OK"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (window.runModalLoop() == 1 && plugin != nullptr)
    {
        // The plug-in makes the string, so that it lives in the plug-in's memory.
        const auto typed = window.getTextEditorContents ("NameEditor");
        plugin->createString (result, reinterpret_cast<pluginsdk::WideText> (typed.toUTF16().getAddress()));
    }
    else
    {
        *result = juce::String();
    }
    return result;
}

juce::String* PluginShellHost::makeString (juce::String* result, pluginsdk::ByteText text, bool translate)
{
    if (result == nullptr)
        return nullptr;

    const auto made = pluginsdk::boundaryText (text);
    *result = translate ? juce::translate (made) : made;
    return result;
}

juce::String* PluginShellHost::keepString (pluginsdk::ByteText text)
{
    return keptStrings.add (new juce::String (pluginsdk::boundaryText (text)));
}

void PluginShellHost::publishControlText (std::uint8_t family, std::uint8_t instance, int control, pluginsdk::ByteText value)
{
    publishControlString (family, instance, control, value);
}

void PluginShellHost::publishControlNormal (std::uint8_t family, std::uint8_t instance, int control, double value)
{
    publish (family, instance, control, control::ControlValue::makeNormal (value));
}

void PluginShellHost::publishControlLogic (std::uint8_t family, std::uint8_t instance, int control, bool value)
{
    publish (family, instance, control, control::ControlValue::makeLogic (value));
}

void PluginShellHost::publishControlInteger (std::uint8_t family, std::uint8_t instance, int control, int value)
{
    publish (family, instance, control, control::ControlValue::makeInteger (value));
}

void PluginShellHost::publishControlString (std::uint8_t family, std::uint8_t instance, int control, pluginsdk::ByteText value)
{
    if (controlsReady)
        publish (family, instance, control, control::ControlValue::makeString (pluginsdk::boundaryText (value)));
}

void PluginShellHost::publish (std::uint8_t family, std::uint8_t instance, int control, const control::ControlValue& value)
{
    // The plug-in's controls exist only once it registered them.
    if (! controlsReady || controlCenter == nullptr)
        return;

    const control::ControlAddress address (family, instance, static_cast<std::uint8_t> (control));
    controlCenter->publishState (control::ControlState (address, value));
}

settings::PropertyEditor* PluginShellHost::createBoolPropertyEditor()
{
    return new settings::BoolPropertyEditor();
}

settings::PropertyEditor* PluginShellHost::createListPropertyEditor (juce::StringArray items)
{
    return new settings::ListPropertyEditor (items);
}

juce::Image PluginShellHost::extractArtwork (const juce::String& path, double position)
{
    juce::Image image;

    if (plugin != nullptr)
        plugin->extractArtwork (&image, path, position);

    return image;
}

juce::Image PluginShellHost::createImage (int format, int width, int height, bool clear, int type)
{
    if (width <= 0 || height <= 0)
        return {};

    const auto pixelFormat = static_cast<juce::Image::PixelFormat> (juce::jlimit (0, 3, format));
    if (type == 1)
        return juce::Image (pixelFormat, width, height, clear, juce::NativeImageType());
    return juce::Image (pixelFormat, width, height, clear, juce::SoftwareImageType());
}

velqa::PluginSettingsManager* PluginShellHost::getPluginSettingsManager()
{
    return &getSettingsManager();
}

const juce::File& PluginShellHost::getTempDirectory()
{
    // The user's own folder, never the shared one: the plug-in keeps caches there.
    static const juce::File folder = core::getPrivateTemporaryFolder();
    return folder;
}

void PluginShellHost::refreshModuleConnections()
{
    if (plugin == nullptr)
        return;

    if (usesModule ("Mixer"))
        if (auto* mixer = findMixer())
        {
            mixer->getCrossfaderProcessor().sendChangeMessage();
            mixer->tellFxChannels (this);
            for (int channel = 0; channel < 4; ++channel)
                if (auto* fader = findChannelFader (channel))
                    fader->sendChangeMessage();
        }

    if (usesModule ("Fx"))
        for (int unit = 0; unit < 2; ++unit)
            if (auto* fx = findMiniFxUnit (unit))
                setMiniFxUnit (unit, fx);

    if (usesModule ("Player"))
        for (int deck = 0; deck < getPlayerCount(); ++deck)
            if (auto* player = getPlayer (deck))
                tellDeckTracks (deck, *player);
}

void PluginShellHost::tellDeckTracks (int deck, Player& player)
{
    auto* deckTrack = player.getLoadedTrack().get();
    auto* videoTrack = player.getVideoTrack().get();
    const auto info = describeDeckTracks (deckTrack, videoTrack);

    const auto path = toU16 (info.path);
    plugin->deckTrackInfo (pluginsdk::deckNumberOfIndex (deck), wideOf (path), info.trackId, info.replaced, info.link);
    if (info.replaced)
        lookupTrack (deck, lube::Id (static_cast<std::uint64_t> (info.trackId)));
}

void PluginShellHost::setSettingBool (int id, bool value)
{
    getSettingsManager().setProperty (id, settings::PropertyValue (value));
}

void PluginShellHost::setSettingString (int id, juce::String value)
{
    getSettingsManager().setProperty (id, settings::PropertyValue (value));
}

void PluginShellHost::setSettingInteger (int id, int value)
{
    getSettingsManager().setProperty (id, settings::PropertyValue (value));
}


void PluginShellHost::notifyMiniFxChanged (int unit)
{
    if (auto* fx = findMiniFxUnit (unit))
        fx->notifyListeners();
}

void PluginShellHost::getMiniFx (int unit, bool* on, int* effect, double* first, double* second)
{
    auto* fx = findMiniFxUnit (unit);
    if (fx == nullptr)
        return;

    if (on != nullptr)
        *on = fx->isActive();
    if (effect != nullptr)
        *effect = entryIndexOfUnitIndex (getMiniFxEffectNames(), fx->getSelectedEffect());
    if (first != nullptr)
        *first = fx->getValueX();
    if (second != nullptr)
        *second = fx->getValueY();
}

MiniFx* PluginShellHost::findMiniFxUnit (int unit) const
{
    if (auto* connectedUnit = getMiniFxUnit (unit))
        return connectedUnit;
    return unit >= 0 && unit < velqa::getNumMiniFx() ? velqa::getMiniFx (unit) : nullptr;
}

bool PluginShellHost::setFxGateEffectFromPanel (int unit, int panelNumber)
{
    auto* fx = findMiniFxUnit (unit);
    return plugin != nullptr
           && plugin->setFxGateEffect (unit, entryNumberOfPanelNumber (getMiniFxEffectNames(), fx != nullptr ? fx->getNumEffects() : 0, panelNumber));
}

bool PluginShellHost::toggleFxGateEffectFromPanel (int unit, int panelNumber)
{
    auto* fx = findMiniFxUnit (unit);
    return plugin != nullptr
           && plugin->toggleFxGateEffect (unit, entryNumberOfPanelNumber (getMiniFxEffectNames(), fx != nullptr ? fx->getNumEffects() : 0, panelNumber));
}

int PluginShellHost::getFxGateEffectForPanel (int unit)
{
    return plugin != nullptr ? panelNumberOfEntryNumber (getMiniFxEffectNames(), plugin->getFxGateEffect (unit)) : 0;
}

int PluginShellHost::getFxGateActiveEffectForPanel (int unit)
{
    return plugin != nullptr ? panelNumberOfEntryNumber (getMiniFxEffectNames(), plugin->getFxGateActiveEffect (unit)) : 0;
}

void PluginShellHost::setCrossfader (double position, bool moveSlider, bool audioToo)
{
    // The position comes from the plug-in: the mixer does not offer it back to its gate.
    if (auto* panel = getMixerComponent())
        panel->applyCrossfader (position, moveSlider, true, moveSlider && ! audioToo);
}

void PluginShellHost::getCrossfaderGains (float* left, float* right, float* position)
{
    auto* mixer = findMixer();
    if (mixer == nullptr)
        return;

    // The stage's own gains: the plug-in asks what the audio crossfader does, not its gate.
    auto& stage = mixer->getCrossfaderProcessor();
    float l = 0.0f, r = 0.0f;
    stage.getGains (l, r);
    if (left != nullptr)
        *left = l;
    if (right != nullptr)
        *right = r;
    if (position != nullptr)
        *position = stage.getPosition();
}

DJMixerAudioProcessor* PluginShellHost::findMixer() const
{
    if (auto* connectedMixer = getMixer())
        return connectedMixer;
    return getDJMixerAudioProcessor();
}

ChannelFaderWithVuMeterAudioProcessor* PluginShellHost::findChannelFader (int channel) const
{
    if (channel < 0 || channel > 3)
        return nullptr;
    if (auto* fader = getChannelFader (channel))
        return fader;
    auto* mixer = findMixer();
    return mixer != nullptr ? mixer->getChannelFader (channel + 1) : nullptr;
}

void PluginShellHost::refreshChannelStrip (int channel)
{
    if (auto* fader = findChannelFader (channel))
        fader->sendChangeMessage();
}

void PluginShellHost::getChannelVolume (int channel, float* level)
{
    if (level == nullptr)
        return;
    auto* fader = findChannelFader (channel);
    // The fader's own level: the plug-in's gate is what asks.
    *level = fader != nullptr ? fader->getLevel (true) : 0.0f;
}

void PluginShellHost::setChannelVolume (int channel, float level)
{
    if (auto* fader = findChannelFader (channel))
    {
        fader->setLevel (level, true);
        fader->sendChangeMessage();
    }
}

void PluginShellHost::refreshChannelStrips()
{
    for (int channel = 0; channel < 4; ++channel)
        refreshChannelStrip (channel);
}

pluginsdk::ByteText PluginShellHost::runScript (pluginsdk::ByteText script, juce::String* result)
{
    auto* skin = getLayoutManager();
    const auto answer = skin != nullptr && script != nullptr ? skin->executeScript (pluginsdk::boundaryText (script))
                                                             : juce::String();
    if (result != nullptr)
        *result = answer;
    // The text lives in the host object until the next script's.
    lastScriptAnswer = answer.toStdString();
    return lastScriptAnswer.c_str();
}

bool PluginShellHost::evaluateScriptCondition (pluginsdk::ByteText script, int reserved)
{
    juce::ignoreUnused (reserved);
    auto* skin = getLayoutManager();
    return skin != nullptr && script != nullptr && skin->evaluateCondition (pluginsdk::boundaryText (script));
}

bool PluginShellHost::canReplaceDeckAMedia (bool video)
{
    return canReplaceDeckMedia (0, video);
}

bool PluginShellHost::acceptsMedia (int deck, int kind)
{
    return ! isAutoPlayActive() && canReplaceDeckMedia (deck, kind == video);
}

bool PluginShellHost::canReplaceDeckMedia (int deck, bool video)
{
    auto* player = deck < getPlayerCount() ? getPlayer (deck) : nullptr;
    if (player != nullptr && player->canLoad())
        return true;
    if (! video)
        return false;
    return ! isDeckVideoInUse (1 << deck);
}

bool PluginShellHost::canReplaceDeckBMedia (bool video)
{
    return canReplaceDeckMedia (1, video);
}

core::Ref<tracks_db::Collection> PluginShellHost::openCollection()
{
    const auto& hooks = vmod::getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    return input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
}

void PluginShellHost::unregisterControl (control::ControlAddress address)
{
    if (controlCenter != nullptr)
        controlCenter->forgetAddress (address);
}

void PluginShellHost::refreshDeckItem (int deck)
{
    if (auto* player = deck >= 0 && deck < getPlayerCount() ? getPlayer (deck) : nullptr)
    {
        player->setState (5, false);
        player->syncLoadedItem();
    }
}

Player* PluginShellHost::findPlayer (int deck) const
{
    return deck >= 0 && deck < getPlayerCount() ? getPlayer (deck) : nullptr;
}

void PluginShellHost::loadUriInDeck (int deck, juce::String uri)
{
    auto* player = findPlayer (deck);
    if (player == nullptr)
        return;

    const JobPause pause;
    if (auto track = dropOnCollection (uri))
    {
        track->setStatusValue (13, 1.0f);
        player->loadTrack (track, false, false, nullptr, false, true, true);
    }
}

bool PluginShellHost::writeDeckVideoLink (int deck, juce::String path, std::int64_t videoTrackId)
{
    auto* player = findPlayer (deck);
    auto deckTrack = player != nullptr && player->getMediaSource() != nullptr ? player->getLoadedTrack() : nullptr;
    if (deckTrack == nullptr)
        return false;

    core::Ref<tracks::Track> videoTrack;
    const auto deckTrackId = static_cast<std::int64_t> (deckTrack->getId().getValue());
    if (videoTrackId != 0 && videoTrackId != deckTrackId)
        if (auto collection = openCollection())
            videoTrack = collection->findTrack (lube::Id (static_cast<std::uint64_t> (videoTrackId)));

    juce::String link;
    if (videoTrack != nullptr)
    {
        const int syncMode = plugin != nullptr ? plugin->getDefaultVideoSyncMode() : 0;
        const double scale = player->getVideoBpmRatio();
        const double offset = std::max (0.0, player->getVideoOffset (syncMode, scale));
        link = makeDeckVideoLink (*videoTrack, path, syncMode, scale, offset);
    }
    else
    {
        videoTrackId = 0;
    }

    deckTrack->setValue (tracks::TrackPropertyIds::videoTrackMeta, lube::Value (std::in_place_type<tracks::VideoTrackType>, link));
    deckTrack->setValue (tracks::TrackPropertyIds::videoTrackId, lube::Value (static_cast<std::int64_t> (videoTrackId)));
    return true;
}

juce::String makeDeckVideoLink (const tracks::Track& videoTrack, const juce::String& path, int syncMode, double scale,
                                double offset)
{
    return tracks::writeVideoTrackMeta (videoTrack.getValue (tracks::TrackPropertyIds::name).toString(),
                                        videoTrack.getValue (tracks::TrackPropertyIds::artist).toString(), path,
                                        syncMode, offset, scale);
}

bool PluginShellHost::isDeckTrackVideoLink (int deck, juce::String path)
{
    auto* player = findPlayer (deck);
    auto* deckTrack = player != nullptr ? player->getLoadedTrack().get() : nullptr;
    return deckTrack != nullptr && linkedVideoPath (*deckTrack) == resolveAudioPath (path);
}

void PluginShellHost::loadFileInDeck (int deck, juce::String path)
{
    // The text comes from the plug-in, which may have it from a dropped or typed link.
    const auto file = decodeDeckFilePath (path);
    if (! file.has_value())
    {
        trace::trace ("Plug-in host", "refused a deck file path");
        refreshDeckItem (deck);
        return;
    }

    auto collection = openCollection();
    core::Ref<stuff::NodeCommandProvider> provider (stuff::getNodeCommandProvider());
    if (collection == nullptr || provider == nullptr)
        return;

    auto command = provider->getImportFilesCommand (collection->getRootUri(), juce::StringArray (*file));
    if (command == nullptr)
        return;

    const auto result = command->execute();
    auto* imported = dynamic_cast<stuff::MoveCommand*> (command.get());
    if ((result != nullptr && ! result->isOk()) || imported == nullptr || imported->getTargetIds().isEmpty())
        return;

    const auto id = imported->getTargetIds().getId (0);
    auto track = collection->findTrack (id);
    auto* player = deck >= 0 && deck < getPlayerCount() ? getPlayer (deck) : nullptr;
    if (track == nullptr || player == nullptr)
        return;

    track->setStatusValue (13, 1.0f);

    // A deck that refuses the load (one playing under the security mode) keeps its track: the
    // plug-in is told of a track the deck took only.
    if (! player->loadTrack (track, false, false, nullptr, false, true, true))
        return;

    if (plugin != nullptr)
    {
        plugin->deckTrackLoaded (deck, static_cast<std::int64_t> (id.getValue()));
        plugin->deckMediaChanged (deck + 1);
    }
}

void PluginShellHost::setRecordSettings (bool enabledToUser, juce::String format)
{
    if (programSettings == nullptr)
        return;

    if (! enabledToUser && format.trim().isNotEmpty())
    {
        const juce::StringArray formats { "WAV", "AIFF", "OGG", "FLAC" };
        const int forced = std::max (0, formats.indexOf (format.trim()));
        programSettings->setProperty (BrelvoxSettingsProvider::recAudioFormatIsForcedTo, settings::PropertyValue (forced));
    }

    programSettings->setProperty (BrelvoxSettingsProvider::recAudioFormatIsEnabledToUser,
                                  settings::PropertyValue (enabledToUser));
}

bool PluginShellHost::isRecordFormatEnabledToUser()
{
    if (programSettings == nullptr || ! programSettings->hasProperty (BrelvoxSettingsProvider::recAudioFormatIsEnabledToUser))
        return false;
    const auto& value = programSettings->getProperty (BrelvoxSettingsProvider::recAudioFormatIsEnabledToUser);
    return value.isBool() && value.getBool();
}

void PluginShellHost::setVideoLayout (bool force)
{
    if (auto* layoutSettings = MaquillageLayoutSettings::getInstanceWithoutCreating())
        layoutSettings->updateFlag (2, force ? "Force" : "");
}

bool PluginShellHost::isDeckTrackFile (int deck, pluginsdk::ByteText path)
{
    auto* player = findPlayer (deck);
    auto* deckTrack = player != nullptr ? player->getLoadedTrack().get() : nullptr;
    return deckTrack != nullptr && path != nullptr
           && resolveAudioPath (trackFilePath (*deckTrack)) == pluginsdk::boundaryText (path);
}

void PluginShellHost::lookupTrack (int deckIndex, lube::Id trackId)
{
    if (plugin == nullptr)
        return;

    if (! trackId.isValid() || trackId.getValue() == 0)
    {
        plugin->answerTrackLookup (pluginsdk::deckNumberOfIndex (deckIndex), u"", u"");
        return;
    }

    auto collection = openCollection();
    auto track = collection != nullptr ? collection->findTrack (trackId) : nullptr;
    if (track == nullptr)
        return;

    const auto artist = track->getValue (tracks::TrackPropertyIds::artist).toString();
    const auto title = track->getValue (tracks::TrackPropertyIds::name).toString();
    plugin->answerTrackLookup (pluginsdk::deckNumberOfIndex (deckIndex), reinterpret_cast<pluginsdk::WideText> (artist.toUTF16().getAddress()),
                               reinterpret_cast<pluginsdk::WideText> (title.toUTF16().getAddress()));
}

void PluginShellHost::getDeckTrackInfo (int deck, const pluginsdk::WideText* path, std::int64_t* trackId)
{
    auto* player = findPlayer (deck);
    auto* deckTrack = player != nullptr ? player->getLoadedTrack().get() : nullptr;

    keptDeckTrackPath = toU16 (deckTrack != nullptr ? trackFilePath (*deckTrack) : juce::String());
    if (path != nullptr)
        *const_cast<pluginsdk::WideText*> (path) = wideOf (keptDeckTrackPath);
    if (trackId != nullptr)
        *trackId = deckTrack != nullptr ? static_cast<std::int64_t> (deckTrack->getId().getValue()) : 0;
}


bool PluginShellHost::hasPluginSettings()
{
    return settingsPage != nullptr;
}

juce::Array<pluginsdk::MiniFxEffectName> PluginShellHost::getMiniFxEffectNames()
{
    // Read from the first unit once; the catalogue does not change while the program runs.
    if (effectNames.isEmpty())
        if (auto* fx = findMiniFxUnit (0))
        {
            std::vector<MiniFx::EffectName> names;
            fx->getEffectNames (names);
            for (const auto& name : names)
                effectNames.add ({ name.name, name.usable });
        }
    return effectNames;
}

juce::StringArray PluginShellHost::getMiniFxSelectableEffects()
{
    if (selectableEffects.isEmpty())
        for (const auto& entry : getMiniFxEffectNames())
            if (entry.selectable)
                selectableEffects.add (entry.name);
    return selectableEffects;
}

void PluginShellHost::fillMiniFxSelectors (int effect, juce::String videoEffect)
{
    auto* skin = getLayoutManager();
    if (skin == nullptr || effect < 1)
        return;

    auto selectorOf = [skin] (const char* id) -> juce::ComboBox* {
        auto* found = skin->getComponentById (id);
        return found != nullptr ? dynamic_cast<juce::ComboBox*> (found->getContentComponent()) : nullptr;
    };
    auto* first = selectorOf ("minifxSelectA");
    auto* second = selectorOf ("minifxSelectB");
    if (first == nullptr || second == nullptr)
        return;

    const auto names = getMiniFxEffectNames();
    fillMiniFxSelector (*first, names, effect, videoEffect);
    fillMiniFxSelector (*second, names, effect, videoEffect);
}

void PluginShellHost::resetMiniFxSelectors()
{
    const int count = getMiniFxEffectNames().size();
    for (int position = 1; position <= count; ++position)
        fillMiniFxSelectors (position, "NONE");
}

void PluginShellHost::publishCrossfader (double position)
{
    if (auto* panel = getMixerComponent())
        publishControlNormal (panel->getDeviceFamily(), panel->getDeviceInstance(), MixerComponent::crossfader, position);
}

void PluginShellHost::ignoreNotification (int first, int second)
{
    juce::ignoreUnused (first, second);
}

bool PluginShellHost::isAutoPlayActive()
{
    return isAutomaticPlaybackActive() || vmod::AutoPlayController::isActive();
}

void PluginShellHost::setRecordFileName (pluginsdk::ByteText name)
{
    if (auto* recorder = Recorder::getInstance(); recorder != nullptr && name != nullptr)
        recorder->setRecordFileName (pluginsdk::boundaryText (name));
}

std::recursive_mutex* PluginShellHost::getCodecLock()
{
    // The wrapper is made once, under its own creation lock; its open lock is process-wide.
    ffmpegutils::AvWrapper::getInstance();
    return &ffmpegutils::AvWrapper::getOpenLock();
}

void PluginShellHost::reportVideoDriverError()
{
    stuff::tellUser ({ TRANS ("Video Driver Error"), TRANS ("Failed to load plugin: Video Driver Error"), {} });

    // Off until the user switches it on again, this run and the next.
    if (programSettings != nullptr)
        programSettings->setProperty (BrelvoxSettingsProvider::activateVideo, settings::PropertyValue (false));
}

} // namespace velqa
