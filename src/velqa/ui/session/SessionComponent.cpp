#include "velqa/ui/session/SessionComponent.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "control/ModifierState.h"
#include "core/StandInLog.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/main/SessionAudioProcessor.h"
#include "velqa/engine/main/VirtualAudioIO.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/engine/player/ui/RecorderControllable.h"
#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/PlayerRegistry.h"
#include "velqa/ui/fx/FxComponent.h"
#include "velqa/ui/fx/QuantizeWrapper.h"
#include "velqa/ui/mixer/DefaultMixerSkin.h"
#include "velqa/ui/mixer/MixerComponent.h"
#include "velqa/ui/player/DefaultPlayerSkin.h"
#include "velqa/engine/main/ExternalControlDevice.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/player/TurntableViews.h"
#include "velqa/ui/player/WaveformColours.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"
#include "velqa/ui/sampler/SamplerComponent.h"
#include "velqa/ui/veridorozor/VeriDorozor.h"
#include "vmod/DeckMode.h"

namespace velqa
{

namespace
{
const juce::String sessionCategory ("Session");
const juce::String decksLayoutUri ("data://velqa/decksLayout");

/** Decks A and C amber, B and D red-orange; sampler k takes entry k. */
juce::Colour deckColour (int index)
{
    return index % 2 == 0 ? juce::Colour (240, 200, 48) : juce::Colour (240, 70, 48);
}

const char* const deckNames[] = { "playerA", "playerB", "playerC", "playerD" };

SessionComponent*& instance()
{
    static SessionComponent* desk = nullptr;
    return desk;
}

SessionComponent::Asker& asker()
{
    static SessionComponent::Asker ask;
    return ask;
}

bool askWithAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::WarningIcon);
    window.addButton (juce::translate ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (juce::translate ("No"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop() == 1;
}

void logStep (const char* step)
{
    core::logStandInCall (juce::String ("velqa::SessionComponent ") + step);
}
} // namespace

//==============================================================================
SessionComponent::SessionComponent (control::Controllable* parentControllable, settings::SettingsManager& settingsStore)
    : store (settingsStore), parent (parentControllable)
{
    auto& state = getSessionState();
    jassert (state.session == nullptr && state.players.empty()); // one desk, and no other decks, at a time
    auto* centre = control::ControlCenter::getInstance();

    declareModifiersAndRegisters();
    WaveformColoursServer::getInstance();

    // The decks; the registry, made once per process, shares them with the collection modules.
    auto* registry = PlayerRegistry::getInstance();

    for (int n = 0; n < SessionAudioProcessor::deckCount; ++n)
    {
        players.emplace_back (new Player (n));
        players.back()->followSettings (store);
        state.players.push_back (players.back().get());

        if (registry != nullptr)
            registry->add (core::Ref<vmod::Player> (players.back().get()));
    }

    virtualIO = std::make_unique<VirtualAudioIO> (6, 12, &store);

    SessionAudioProcessor::Services services;
    services.store = &store;
    sessionProcessor = std::make_unique<SessionAudioProcessor> (4, 8, services);

    // The player drives the session's own previewer, which the engine runs and routes: without
    // it a preview switched on stays silent. It goes before the processor at teardown.
    previewPlayer = std::make_unique<PreviewPlayer> (&sessionProcessor->getPreview(), &store);
    state.previewPlayer = previewPlayer.get();

    beatMatcher = std::make_unique<VeriDorozor> (
        store, std::array<Player*, 4> { players[0].get(), players[1].get(), players[2].get(), players[3].get() });
    state.beatMatcher = beatMatcher.get();
    addView (*beatMatcher, control::ControlAddress::syncTools, 1);

    // The timecode control-media manager comes before the HUDs, so that their turntables are
    // registered with it from the start.
    if (controlMediaManager == nullptr)
    {
        controlMediaManager.reset (ExternalControlFactory::getInstance().createControlMediaManager (store));
        controlMediaPresent = controlMediaManager != nullptr;
    }

    // The session's audio decodes the timecode inputs through it; the processor goes before the
    // manager at teardown.
    sessionProcessor->setControlMediaManager (controlMediaManager.get());

    for (int side = 0; side < 2; ++side)
        huds[static_cast<std::size_t> (side)] = std::make_unique<ExternalControlHud> (side, store, controlMediaManager.get(),
                                                                                     AudioIO::getInstanceWithoutCreating());

    for (int deck = 2; deck < 4; ++deck)
    {
        artworkViews[static_cast<std::size_t> (deck - 2)] = std::make_unique<SimpleDeckArtworkComponent> (deck);

        if (auto* layout = maquillage::LayoutManager::getInstance())
            layout->registerNativeComponent (artworkViews[static_cast<std::size_t> (deck - 2)].get(),
                                             deck == 2 ? "artworkDeckC" : "artworkDeckD");
    }

    externalControlDevice = std::make_unique<ExternalControlDevice> (store);
    addView (*externalControlDevice, control::ControlAddress::audioController, 1);

    deckSkin = std::make_unique<DefaultPlayerSkin>();

    for (std::uint8_t k = 1; k <= 2; ++k)
    {
        fxPanels.push_back (std::make_unique<FxComponent> (k, *deckSkin, sessionProcessor->getMiniFx (k - 1),
                                                           sessionProcessor->getMixer(), store, sessionProcessor.get()));
        state.fxPanels.push_back (fxPanels.back().get());
        addView (*fxPanels.back(), control::ControlAddress::fx, k);
    }

    mixerSkin = std::make_unique<DefaultMixerSkin>();
    mixerPanel = new MixerComponent (&sessionProcessor->getMixer(), 1, *mixerSkin, &store);
    mixerRef = core::Ref<vmod::Mixer> (mixerPanel);
    state.mixer = mixerPanel;
    state.mixerRef = mixerRef;
    addView (*mixerPanel, control::ControlAddress::mixer, 1);

    // The mixer's automatic crossfade moves this mixer's crossfader; the desk deletes the fader.
    if (auto* fader = AutoCrossFader::getInstance (&store))
        fader->mixer.setValue (mixerRef);

    quantize = std::make_unique<QuantizeWrapper> (store);

    for (int n = 0; n < SessionAudioProcessor::deckCount; ++n)
    {
        deckViews.push_back (std::make_unique<PlayerComponent> (*players[static_cast<std::size_t> (n)], static_cast<std::uint8_t> (n + 1),
                                                                deckColour (n), deckNames[n], *deckSkin));
        state.deckViews.push_back (deckViews.back().get());
        addView (*deckViews.back(), control::ControlAddress::player, static_cast<std::uint8_t> (n + 1));
    }

    state.activeDeck = 0;
    deviceMapper.setCurrentPlayer (1);

    for (int k = 0; k < SessionAudioProcessor::samplerCount; ++k)
    {
        samplePlayers.emplace_back();
        padViews.emplace_back();
        state.samplePlayers.emplace_back();
        state.padViews.emplace_back();
        std::vector<SamplePlayer*> pads;
        std::vector<SamplePlayerComponent*> views;

        for (int s = 0; s < padsPerSampler; ++s)
        {
            samplePlayers.back().push_back (std::make_unique<SamplePlayer> (k, s));
            samplePlayers.back().back()->followSettings (store);
            pads.push_back (samplePlayers.back().back().get());
            state.samplePlayers.back().push_back (pads.back());

            padViews.back().push_back (std::make_unique<SamplePlayerComponent> (*pads.back(), deckColour (k), 0x10 << k, s));
            views.push_back (padViews.back().back().get());
            state.padViews.back().push_back (views.back());
        }

        samplerViews.push_back (std::make_unique<SamplerComponent> (*sessionProcessor->getSampler (k), pads, k, &store));
        state.samplerViews.push_back (samplerViews.back().get());
        addView (*samplerViews.back(), control::ControlAddress::sampler, static_cast<std::uint8_t> (k + 1));
        samplerViews.back()->attachPadViews (views);
    }

    for (const auto& [id, name, description] : { std::tuple { activateNextPlayerCommand, "ActivateNextPlayer", "Activate next Player" },
                                                 std::tuple { activatePreviousPlayerCommand, "ActivatePreviousPlayer", "Activate previous Player" } })
    {
        juce::ApplicationCommandInfo info (id);
        info.setInfo (name, description, sessionCategory, 0);
        commandInfos.add (info);
        addApplicationCommand (info);
    }

    recorderControl = std::make_unique<RecorderControllable>();
    state.recorderControl = recorderControl.get();
    addView (*recorderControl, control::ControlAddress::recorder, 1);

    if (centre != nullptr)
    {
        centre->registerControls (*this);
        centre->registerCommands (*this);
    }

    setNextControllable (&deviceMapper);
    deviceMapper.setNextControllable (parent);

    juce::Desktop::getInstance().addFocusChangeListener (this);

    if (auto* registryOfSources = maquillage::DataSourceRegistry::getInstance())
    {
        decksLayoutSource = registryOfSources->getDataSource (decksLayoutUri);

        if (decksLayoutSource != nullptr)
            decksLayoutSource->addListener (this, true);
    }

    store.addListener (this);

    state.session = this;
}

SessionComponent::~SessionComponent()
{
    auto& state = getSessionState();
    store.removeListener (this);

    externalControlDevice.reset();

    if (autoPlay != nullptr)
        for (auto& hud : huds)
            autoPlay->removeListener (hud.get());

    // Each HUD takes its turntable out of the control-media manager's reach before deleting it.
    huds = {};
    artworkViews = {};
    logStep ("views deleted");

    // The automatic player outlives the desk: it must not call views that are gone.
    if (autoPlay != nullptr)
    {
        for (int n = 0; n < 2; ++n)
            autoPlay->removeListener (deckViews[static_cast<std::size_t> (n)].get());

        for (auto& sampler : samplerViews)
            autoPlay->removeListener (sampler.get());

        autoPlay->removeListener (mixerPanel);

        autoPlay->firstPlayer.setValue (nullptr);
        autoPlay->secondPlayer.setValue (nullptr);
        autoPlay->mixer.setValue (nullptr);
    }

    state.beatMatcher = nullptr;
    beatMatcher.reset();
    state.fxPanels.clear();
    fxPanels.clear();
    state.deckViews.clear();
    deckViews.clear();
    state.samplerViews.clear();
    samplerViews.clear();
    state.padViews.clear();
    padViews.clear();

    WaveformColoursServer::deleteInstance();
    AutoCrossFader::deleteInstance();

    state.mixer = nullptr;
    state.mixerRef = nullptr;
    mixerPanel = nullptr;
    mixerRef = nullptr;
    quantize.reset();

    // From here on no device block reaches the engine that follows.
    if (auto* audio = AudioIO::getInstanceWithoutCreating(); audio != nullptr && audio->getCallback() == virtualIO.get())
        audio->setCallback (nullptr);

    logStep ("device callback cleared");
    sessionProcessor->setRecorderTap (nullptr);
    recorderFeed.reset();
    virtualIO->setProcessor (nullptr);
    logStep ("virtual I/O processor cleared");

    juce::Desktop::getInstance().removeFocusChangeListener (this);

    state.previewPlayer = nullptr;
    previewPlayer.reset();
    logStep ("preview player deleted");

    for (auto& player : players)
    {
        player->setAudioProcessor (nullptr);
        player->stopFollowingSettings();
    }

    state.players.clear();
    players.clear();

    if (auto* registry = PlayerRegistry::getInstance())
        registry->clear();

    logStep ("decks deleted");

    for (int k = 0; k < static_cast<int> (samplePlayers.size()); ++k)
        for (auto& pad : samplePlayers[static_cast<std::size_t> (k)])
        {
            if (auto* sampler = sessionProcessor->getSampler (k))
                sampler->getClock().removeListener (pad.get());

            pad->setAudioProcessor (nullptr);
            pad.reset();
        }

    state.samplePlayers.clear();
    samplePlayers.clear();
    logStep ("sample players deleted");

    sessionProcessor.reset();
    logStep ("session processor deleted");
    virtualIO.reset();
    state.recorderControl = nullptr;
    recorderControl.reset();

    if (decksLayoutSource != nullptr)
        decksLayoutSource->removeListener (this);

    controlMediaManager.reset();
    controlMediaPresent = false;
    logStep ("control-media manager deleted");

    PlayerRegistry::deleteInstance();

    state = SessionState();
}

void SessionComponent::declareModifiersAndRegisters()
{
    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr)
        return;

    using control::ControlValue;
    using control::ModifierState;

    for (int k = 1; k <= 9; ++k)
    {
        centre->defineModifier (k, "ShiftLogic" + juce::String (k), "Shift Logic " + juce::String (k), ControlValue::logicType);
        ModifierState::defineModifierKind (k, ModifierState::logicKind);
    }

    centre->defineModifier (10, "ShiftSelector", "Shift Selector", ControlValue::modifierType);
    ModifierState::defineModifierKind (10, ModifierState::selectorKind);

    for (int k = 1; k <= 8; ++k)
        centre->defineRegister (k, "RegisterLogic" + juce::String (k), "Register Logic " + juce::String (k), ControlValue::logicType);
}

void SessionComponent::addView (control::Controlled& view, std::uint8_t family, std::uint8_t instance)
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->registerControls (view);

    deviceMapper.addDevice (&view, family, instance);
    view.setNextControllable (&deviceMapper);
}

//==============================================================================
void SessionComponent::connectAudio()
{
    for (int n = 0; n < static_cast<int> (players.size()); ++n)
    {
        players[static_cast<std::size_t> (n)]->setAudioProcessor (sessionProcessor->getDeck (n));
        deckViews[static_cast<std::size_t> (n)]->listenToDeckProcessor();
    }

    if (beatMatcher != nullptr)
        beatMatcher->attachDeckClocks();

    for (int k = 0; k < static_cast<int> (samplePlayers.size()); ++k)
    {
        auto* sampler = sessionProcessor->getSampler (k);

        for (int s = 0; s < static_cast<int> (samplePlayers[static_cast<std::size_t> (k)].size()); ++s)
        {
            auto* pad = samplePlayers[static_cast<std::size_t> (k)][static_cast<std::size_t> (s)].get();
            pad->setAudioProcessor (sampler->getSamplePlayer (s));
            sampler->getClock().removeListener (pad);
            sampler->getClock().addListener (pad);
        }
    }

    virtualIO->setProcessor (sessionProcessor.get());

    // The mix the session renders reaches the program's recorder, when there is one.
    if (auto* recorder = Recorder::getInstance(); recorder != nullptr && recorderFeed == nullptr)
    {
        recorderFeed = std::make_unique<RecorderFeed> (*recorder);
        sessionProcessor->setRecorderTap (recorderFeed.get());
    }

    if (auto* audio = AudioIO::getInstance())
        audio->setCallback (virtualIO.get());
}

void SessionComponent::prepareLayout()
{
    for (const auto* id : { "playerA", "playerB", "playerC", "playerD", "sampler1", "sampler2" })
        if (auto* container = findContainer (id))
        {
            container->setInterceptsMouseClicks (true, true);
            container->setWantsKeyboardFocus (true);
            container->setMouseClickGrabsKeyboardFocus (true);
        }

    setDualModeConfirmation ([this] { return confirmDualDecksMode(); });
}

void SessionComponent::startViews()
{
    for (auto& view : deckViews)
        view->start();

    mixerPanel->initialiseAfterLayout();

    for (auto& panel : fxPanels)
        panel->resetToSettings();

    recorderControl->attach();

    if (auto* plugins = PluginManager::getInstance())
        plugins->startPlugins();
}

void SessionComponent::prepareToClose()
{
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->stopPlugins();

    recorderControl->detach();

    for (auto& view : deckViews)
        view->stop();

    for (auto& view : samplerViews)
        view->resetOutputs();

    mixerPanel->resetOutputs();
}

void SessionComponent::connectAutoPlay (vmod::AutoPlayController& controller)
{
    const auto deck = [this] (int index)
    {
        auto* registry = PlayerRegistry::getInstance();
        return registry != nullptr ? registry->getPlayer (index) : core::Ref<vmod::Player> (players[static_cast<std::size_t> (index)].get());
    };

    controller.firstPlayer.setValue (deck (0));
    controller.secondPlayer.setValue (deck (1));
    controller.mixer.setValue (mixerRef);
    controller.addListener (mixerPanel);

    for (int n = 0; n < 2; ++n)
        controller.addListener (deckViews[static_cast<std::size_t> (n)].get());

    for (auto& sampler : samplerViews)
        controller.addListener (sampler.get());

    for (auto& hud : huds)
        if (hud != nullptr)
            controller.addListener (hud.get());

    if (auto* syncer = Syncer::getInstance())
        controller.addListener (syncer);

    autoPlay = &controller;
}

void SessionComponent::connectHistory (vmod::HistoryPlayerListener& listener)
{
    for (int n = 0; n < vmod::HistoryPlayerListener::numPlayers; ++n)
        listener.players[static_cast<std::size_t> (n)].setValue (core::Ref<vmod::Player> (players[static_cast<std::size_t> (n)].get()));
}

void SessionComponent::connectPrepareList (vmod::PreparePlayerListener& listener)
{
    for (int n = 0; n < vmod::PreparePlayerListener::numPlayers; ++n)
        listener.players[static_cast<std::size_t> (n)].setValue (core::Ref<vmod::Player> (players[static_cast<std::size_t> (n)].get()));
}

//==============================================================================
void SessionComponent::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    for (const auto& known : commandInfos)
        if (known.commandID == commandId)
        {
            info.setInfo (known.shortName, known.description, known.categoryName, known.flags);
            return;
        }
}

bool SessionComponent::perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation)
{
    if (invocation.commandID == activateNextPlayerCommand || invocation.commandID == activatePreviousPlayerCommand)
    {
        activateAdjacentPlayer (invocation.commandID == activateNextPlayerCommand);
        return true;
    }

    return false;
}

bool SessionComponent::readBool (int key) const
{
    return store.hasProperty (key) && store.getProperty (key).getBool();
}

bool SessionComponent::isQuad() const
{
    return readSettingFlag (&store);
}

juce::Component* SessionComponent::findDeckContainer (int deck) const
{
    return deck >= 0 && deck < static_cast<int> (deckViews.size()) ? deckViews[static_cast<std::size_t> (deck)]->findDeckElement() : nullptr;
}

void SessionComponent::focusDeck (int deck)
{
    if (auto* container = findDeckContainer (deck))
        container->grabKeyboardFocus();

    focused = { ViewKind::deck, deck };
    updateCurrentInstances();
}

void SessionComponent::activateAdjacentPlayer (bool next)
{
    const int active = getActiveDeck();
    const bool quad = isQuad();
    const bool cShown = readBool (playerCEnabledSetting), dShown = readBool (playerDEnabledSetting);
    const bool hasFocus = holdsFocus (findDeckContainer (active));
    int target = active;

    switch (active)
    {
        case 0:
            if (hasFocus)
                target = next || ! quad ? 1 : (dShown ? 3 : (cShown ? 2 : 1));
            break;
        case 1:
            if (hasFocus)
                target = next && quad ? (cShown ? 2 : (dShown ? 3 : 0)) : 0;
            break;
        case 2:
            if (! hasFocus)
                target = quad ? 2 : 0;
            else
                target = next ? (dShown ? 3 : 0) : 1;
            break;
        case 3:
            if (! hasFocus)
                target = quad ? 3 : 0;
            else
                target = next ? 0 : (cShown ? 2 : 1);
            break;
        default: target = 0; break;
    }

    focusDeck (target);
}

//==============================================================================
maquillage::LayoutComponent* SessionComponent::findContainer (const juce::String& id)
{
    auto* layout = maquillage::LayoutManager::getInstance();
    return layout != nullptr ? layout->getComponentById (id) : nullptr;
}

bool SessionComponent::holdsFocus (const juce::Component* container)
{
    return container != nullptr && container->hasKeyboardFocus (true);
}

int SessionComponent::getActiveDeck() const noexcept
{
    return getSessionState().activeDeck;
}

void SessionComponent::globalFocusChanged (juce::Component*)
{
    // Later entries win where containers lie inside one another.
    const std::pair<juce::Component*, FocusedView> order[] = {
        { findDeckContainer (0), { ViewKind::deck, 0 } },  { findDeckContainer (2), { ViewKind::deck, 2 } },
        { findContainer ("sampler1"), { ViewKind::sampler, 0 } }, { findContainer ("fx1Label"), { ViewKind::fx, 0 } },
        { findDeckContainer (1), { ViewKind::deck, 1 } },  { findDeckContainer (3), { ViewKind::deck, 3 } },
        { findContainer ("sampler2"), { ViewKind::sampler, 1 } }, { findContainer ("fx2Label"), { ViewKind::fx, 1 } },
    };

    FocusedView candidate;

    for (const auto& [container, view] : order)
        if (holdsFocus (container))
            candidate = view;

    if (candidate.kind == ViewKind::none || candidate == focused)
        return;

    focused = candidate;
    updateCurrentInstances();
}

void SessionComponent::updateCurrentInstances()
{
    auto* session = findContainer ("session");

    if (session == nullptr || focused.kind == ViewKind::none)
        return;

    const bool keyboard = holdsFocus (session);
    auto& state = getSessionState();

    // Which deck, sampler and FX panel are current, and which of them holds the keyboard.
    int currentDeck = -1, currentSampler = -1, currentFx = -1, sideSampler = 0;
    enum { onDeck, onSampler, onFx } keyed = onDeck;

    switch (focused.kind)
    {
        case ViewKind::deck:
            state.activeDeck = focused.index;
            currentDeck = focused.index;
            currentSampler = focused.index < 2 ? focused.index : -1;
            currentFx = focused.index % 2;
            sideSampler = focused.index == 1 ? 1 : 0;
            keyed = onDeck;
            break;
        case ViewKind::sampler:
        case ViewKind::fx:
            currentDeck = focused.index;
            currentSampler = focused.index;
            currentFx = focused.index;
            sideSampler = focused.index;
            keyed = focused.kind == ViewKind::sampler ? onSampler : onFx;
            break;
        case ViewKind::none: return;
    }

    state.currentSampler = sideSampler;
    deviceMapper.setCurrentPlayer (static_cast<std::uint8_t> (state.activeDeck + 1));
    deviceMapper.setCurrentSampler (static_cast<std::uint8_t> (sideSampler + 1));
    deviceMapper.setCurrentEffect (static_cast<std::uint8_t> (currentFx + 1));

    for (int n = 0; n < static_cast<int> (deckViews.size()); ++n)
        deckViews[static_cast<std::size_t> (n)]->setFocusState (n == currentDeck, keyed == onDeck && keyboard);

    for (int k = 0; k < static_cast<int> (samplerViews.size()); ++k)
        samplerViews[static_cast<std::size_t> (k)]->setFocusState (k == currentSampler, keyed == onSampler && keyboard);

    for (int k = 0; k < static_cast<int> (fxPanels.size()); ++k)
        fxPanels[static_cast<std::size_t> (k)]->setFocused (k == currentFx, keyed == onFx && keyboard);
}

//==============================================================================
void SessionComponent::switchLine (int line, bool deckShown)
{
    auto& deck = *deckViews[static_cast<std::size_t> (line)];
    auto& sampler = *samplerViews[static_cast<std::size_t> (line - 2)];

    if (deckShown)
    {
        sampler.resetOutputs();
        sampler.setEnabled (false);
        deck.control::Controllable::setEnabled (true);
        deck.republishOutputs();
    }
    else
    {
        deck.resetOutputs();
        deck.control::Controllable::setEnabled (false);
        sampler.setEnabled (true);
        sampler.republishOutputs (false);
    }
}

void SessionComponent::settingChanged (settings::SettingsManager*, int key)
{
    if (key == playerCEnabledSetting || key == playerDEnabledSetting)
    {
        if (! isQuad())
            return;

        switchLine (key == playerCEnabledSetting ? 2 : 3, readBool (key));
        refreshDecksLayout();
    }
    else if (key == deckModeSetting)
    {
        refreshDecksLayout();
    }
}

void SessionComponent::dataSourceDeleted (maquillage::DataSourceBase* source)
{
    if (source == decksLayoutSource)
        decksLayoutSource = nullptr;
}

void SessionComponent::decksLayoutSelected (maquillage::DataSourceBase* source)
{
    if (source == nullptr || source != decksLayoutSource)
        return;

    const int index = source->getFirstSelectedIndex();

    if (index < 0)
        return;

    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr)
        return;

    auto& commands = centre->getCommandManager();
    commands.invokeDirectly (enterQuadDecksModeCommand, false);

    if (((index & 2) != 0) != readBool (playerCEnabledSetting))
        commands.invokeDirectly (switchSamplerPlayerCCommand, false);

    if (((index & 1) != 0) != readBool (playerDEnabledSetting))
        commands.invokeDirectly (switchSamplerPlayerDCommand, false);
}

void SessionComponent::refreshDecksLayout()
{
    if (decksLayoutSource != nullptr)
    {
        const int index = isQuad() ? (readBool (playerCEnabledSetting) ? 2 : 0) + (readBool (playerDEnabledSetting) ? 1 : 0) : -1;

        if (index < 0)
        {
            for (int i : decksLayoutSource->getSelection())
                decksLayoutSource->setSelected (i, false, true);
        }
        else if (! decksLayoutSource->isSelected (index) || decksLayoutSource->getSelection().size() != 1)
        {
            for (int i : decksLayoutSource->getSelection())
                if (i != index)
                    decksLayoutSource->setSelected (i, false, true);

            decksLayoutSource->setSelected (index, true, true);
        }
    }

    publishDecksLayout();
}

void SessionComponent::publishDecksLayout()
{
    const int layout = MixerComponent::getDecksLayout();

    if (layout == lastPublishedLayout)
        return;

    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState ({ control::ControlAddress (control::ControlAddress::mixer, 1, MixerComponent::decksLayout),
                                control::ControlValue::makeInteger (layout) });

    lastPublishedLayout = layout;
}

void SessionComponent::setDualDecksModeAsker (Asker ask)
{
    asker() = std::move (ask);
}

bool SessionComponent::confirmDualDecksMode()
{
    const auto lineBusy = [this] (int line)
    {
        const int sampler = line - 2;

        if (readBool (line == 2 ? playerCEnabledSetting : playerDEnabledSetting))
            return players[static_cast<std::size_t> (line)]->isPlaying();

        auto* processor = sessionProcessor->getSampler (sampler);
        return (processor != nullptr && processor->anyPadPlaying()) || (unsavedBank && unsavedBank (sampler));
    };

    if (! lineBusy (2) && ! lineBusy (3))
        return true;

    const auto title = juce::translate ("Switch to Dual Decks mode?");
    const auto message = juce::translate ("Player/Sampler C/D are currently playing or containing unsaved modifications, their playback "
                                          "will be stopped and modifications will be reverted. Are you sure you want to continue? "
                                          "(Players A and B will not be affected or interrupted)");
    return asker() ? asker() (title, message) : askWithAlert (title, message);
}

//==============================================================================
PlayerComponent* SessionComponent::getDeckView (int index) const
{
    return index >= 0 && index < static_cast<int> (deckViews.size()) ? deckViews[static_cast<std::size_t> (index)].get() : nullptr;
}

SamplerComponent* SessionComponent::getSamplerView (int index) const
{
    return index >= 0 && index < static_cast<int> (samplerViews.size()) ? samplerViews[static_cast<std::size_t> (index)].get() : nullptr;
}

FxComponent* SessionComponent::getFxPanel (int index) const
{
    return index >= 0 && index < static_cast<int> (fxPanels.size()) ? fxPanels[static_cast<std::size_t> (index)].get() : nullptr;
}

ExternalControlHud* SessionComponent::getExternalControlHud (int side) const
{
    return side == 0 || side == 1 ? huds[static_cast<std::size_t> (side)].get() : nullptr;
}

SamplePlayerComponent* SessionComponent::getPadView (int sampler, int slot) const
{
    if (sampler < 0 || sampler >= static_cast<int> (padViews.size()))
        return nullptr;

    const auto& views = padViews[static_cast<std::size_t> (sampler)];
    return slot >= 0 && slot < static_cast<int> (views.size()) ? views[static_cast<std::size_t> (slot)].get() : nullptr;
}

SimpleDeckArtworkComponent* SessionComponent::getArtworkView (int deck) const
{
    return deck == 2 || deck == 3 ? artworkViews[static_cast<std::size_t> (deck - 2)].get() : nullptr;
}

//==============================================================================
SessionComponent* createSessionComponent (control::Controllable* parent, settings::SettingsManager& store)
{
    jassert (instance() == nullptr);

    if (instance() == nullptr)
        instance() = new SessionComponent (parent, store);

    return instance();
}

void connectSessionAudio()
{
    if (auto* desk = instance())
        desk->connectAudio();
}

void prepareSessionLayout()
{
    if (auto* desk = instance())
        desk->prepareLayout();
}

void activateNextSessionPlayer()
{
    if (auto* desk = instance())
        desk->activateAdjacentPlayer (true);
}

void startSessionViews()
{
    if (auto* desk = instance())
        desk->startViews();
}

void prepareSessionToClose()
{
    if (auto* desk = instance())
        desk->prepareToClose();
}

void connectSessionModules (vmod::AutoPlayController& autoPlay, vmod::HistoryPlayerListener& history,
                            vmod::PreparePlayerListener& prepare)
{
    if (auto* desk = instance())
    {
        desk->startViews();
        desk->connectAutoPlay (autoPlay);
        desk->connectHistory (history);
        desk->connectPrepareList (prepare);
    }
}

void deleteSessionComponent()
{
    delete instance();
    instance() = nullptr;
}

} // namespace velqa
