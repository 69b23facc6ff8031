#pragma once

#include "control/Controlled.h"
#include "core/Ref.h"
#include "maquillage/DataSource.h"
#include "settings/SettingsListener.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace maquillage
{
class LayoutComponent;
}

namespace velqa
{

class AutoCrossFader;
class ControlMediaManager;
class DefaultMixerSkin;
class DefaultPlayerSkin;
class ExternalControlDevice;
class ExternalControlHud;
class FxComponent;
class MixerComponent;
class PlayerComponent;
class PreviewPlayer;
class QuantizeWrapper;
class RecorderControllable;
class RecorderFeed;
class SamplePlayerComponent;
class SamplerComponent;
class SessionAudioProcessor;
class SimpleDeckArtworkComponent;
class VeriDorozor;
class VirtualAudioIO;

/** The session desk: the live DJ set-up the main window builds once. It makes the four decks,
    the two samplers of eight pads, the engine's top stage (virtual input/output and session
    processor), the preview player and the desk's views (beat matcher, external-control device,
    artwork of decks C and D, the two FX panels, the mixer panel, the quantize selector binding,
    the four deck views, the eight pad views of each sampler, the two sampler views and the
    recorder's control device) and, when the external-control factory gives one, the timecode
    control-media manager that the HUDs' turntables are registered with. Each view is
    entered in the control centre and in the desk's device mapper under its family and instance,
    so that mappings, the keyboard and skin scripts reach it by address; the chain of controlled
    objects runs view -> device mapper -> parent.

    It also follows the keyboard focus (the active deck and the current sampler), walks the
    decks with its two commands, declares the session's modifiers and registers, and keeps the
    views in step with the dual and quad deck modes.

    One exists at a time (velqa::getSessionComponent answers it). The settings store and the
    control centre (control::ControlCenter::getInstance) must outlive it. Message thread only;
    the audio thread only takes the session processor from the virtual I/O at a block start.
    Not copyable. */
class SessionComponent : public control::Controlled,
                         public juce::FocusChangeListener,
                         public maquillage::DataSourceListener,
                         public settings::SettingsListener
{
public:
    static constexpr juce::CommandID activateNextPlayerCommand = 0x20001;
    static constexpr juce::CommandID activatePreviousPlayerCommand = 0x20002;
    // The main editor's commands that the decks-layout menu turns into.
    static constexpr juce::CommandID enterQuadDecksModeCommand = 0x20055;
    static constexpr juce::CommandID switchSamplerPlayerCCommand = 0x20060;
    static constexpr juce::CommandID switchSamplerPlayerDCommand = 0x20061;

    static constexpr int deckModeSetting = static_cast<int> (0xff010004);
    static constexpr int playerCEnabledSetting = static_cast<int> (0xff020075);
    static constexpr int playerDEnabledSetting = static_cast<int> (0xff020076);

    static constexpr std::uint8_t videoFamily = 9;
    static constexpr int padsPerSampler = 8;
    static constexpr int noLayoutPublished = -666;

    /** parent is the last link of the desk's control chain (the main editor's control object;
        may be null). */
    SessionComponent (control::Controllable* parent, settings::SettingsManager& store);
    ~SessionComponent() override;

    //==============================================================================================
    // Life on the program's side

    /** Attaches decks and pads to their engines and hands the session to the device callback. */
    void connectAudio();
    /** The skin's deck and sampler containers take clicks for themselves and their children;
        installs the dual-mode confirmation. */
    void prepareLayout();
    /** The views find their places in the loaded skin and publish their state. */
    void startViews();
    /** Before the main window closes: plug-ins stop, the outputs go dark. */
    void prepareToClose();
    /** The collection panel's automatic player plays on decks A and B and fades across the
        mixer; the samplers and the syncer hear when it starts and ends (until the desk goes). */
    void connectAutoPlay (vmod::AutoPlayController& controller);
    /** The history and the prepare list follow the four decks. */
    void connectHistory (vmod::HistoryPlayerListener& listener);
    void connectPrepareList (vmod::PreparePlayerListener& listener);

    //==============================================================================================
    // Commands (ActivateNextPlayer, ActivatePreviousPlayer)

    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;
    using control::Controlled::perform;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override;
    /** Gives the keyboard focus to the next (or previous) deck on screen; a first press while
        the active deck does not hold the focus only gives it the focus. */
    void activateAdjacentPlayer (bool next);

    //==============================================================================================
    // Focus

    void globalFocusChanged (juce::Component* focusedComponent) override;
    /** Applies the focused view to the active deck, the current sampler and the focus letters. */
    void updateCurrentInstances();

    /** The view whose container last held the keyboard focus. */
    enum class ViewKind
    {
        none,
        deck,
        sampler,
        fx
    };
    struct FocusedView
    {
        ViewKind kind = ViewKind::none;
        int index = -1;
        bool operator== (const FocusedView& other) const noexcept { return kind == other.kind && index == other.index; }
    };
    FocusedView getFocusedView() const noexcept { return focused; }
    int getActiveDeck() const noexcept;

    //==============================================================================================
    // Deck modes

    void settingChanged (settings::SettingsManager* manager, int key) override;
    void selectionChanged (maquillage::DataSourceBase* source) override { decksLayoutSelected (source); }
    void dataSourceDeleted (maquillage::DataSourceBase* source) override;
    /** A layout chosen in the decks-layout menu becomes the main editor's mode commands. */
    void decksLayoutSelected (maquillage::DataSourceBase* source);
    /** The menu's selection from the settings, then publishDecksLayout. */
    void refreshDecksLayout();
    /** Publishes the mixer's DecksLayout output when the layout number changed. */
    void publishDecksLayout();

    /** Asks before dual mode throws away what plays or is unsaved on lines C and D: true to go
        ahead. With nothing busy it asks nothing. */
    bool confirmDualDecksMode();
    /** The question put to the user (title, message): true for "Yes". A modal alert by default;
        tests give their own. */
    using Asker = std::function<bool (const juce::String& title, const juce::String& message)>;
    static void setDualDecksModeAsker (Asker asker);
    /** Whether sampler k's bank has changes not saved yet; false unless the sampler's bank model
        answers through this query. */
    using BankQuery = std::function<bool (int sampler)>;
    void setUnsavedBankQuery (BankQuery query) { unsavedBank = std::move (query); }

    //==============================================================================================
    // Parts

    DeviceMapper& getDeviceMapper() noexcept { return deviceMapper; }
    PlayerComponent* getDeckView (int index) const;
    SamplerComponent* getSamplerView (int index) const;
    FxComponent* getFxPanel (int index) const;
    MixerComponent* getMixerPanel() const noexcept { return mixerPanel; }
    ExternalControlDevice* getExternalControlDevice() const noexcept { return externalControlDevice.get(); }
    /** The external-control HUD of a side (0 left, 1 right); null for another side. */
    ExternalControlHud* getExternalControlHud (int side) const;
    /** The timecode control-media manager; null when the factory gave none. */
    ControlMediaManager* getControlMediaManager() const noexcept { return controlMediaManager.get(); }
    bool isControlMediaManagerPresent() const noexcept { return controlMediaPresent; }
    /** The view of pad slot (0-7) of sampler k (0 or 1); null outside them. */
    SamplePlayerComponent* getPadView (int sampler, int slot) const;
    RecorderControllable* getRecorderControl() const noexcept { return recorderControl.get(); }
    SessionAudioProcessor* getSessionProcessor() const noexcept { return sessionProcessor.get(); }
    VirtualAudioIO* getVirtualAudioIO() const noexcept { return virtualIO.get(); }
    SimpleDeckArtworkComponent* getArtworkView (int deck) const;

    /** The skin's layout component of that id; null without a skin or such a component. */
    static maquillage::LayoutComponent* findContainer (const juce::String& id);
    /** Whether the component or one of its children holds the keyboard focus. */
    static bool holdsFocus (const juce::Component* container);

private:
    void declareModifiersAndRegisters();
    void addView (control::Controlled& view, std::uint8_t family, std::uint8_t instance);
    void focusDeck (int deck);
    juce::Component* findDeckContainer (int deck) const;
    bool readBool (int key) const;
    bool isQuad() const;
    void switchLine (int line, bool deckShown);

    settings::SettingsManager& store;
    control::Controllable* parent;
    DeviceMapper deviceMapper;

    std::unique_ptr<QuantizeWrapper> quantize;
    std::array<std::unique_ptr<ExternalControlHud>, 2> huds;
    std::array<std::unique_ptr<SimpleDeckArtworkComponent>, 2> artworkViews;
    std::unique_ptr<ExternalControlDevice> externalControlDevice;
    std::unique_ptr<PreviewPlayer> previewPlayer;
    std::unique_ptr<SessionAudioProcessor> sessionProcessor;
    std::unique_ptr<VirtualAudioIO> virtualIO;
    std::unique_ptr<VeriDorozor> beatMatcher;
    std::unique_ptr<RecorderControllable> recorderControl;
    /** Hands the rendered mix to the recorder; set while the audio is connected. */
    std::unique_ptr<RecorderFeed> recorderFeed;
    std::unique_ptr<DefaultPlayerSkin> deckSkin;
    std::unique_ptr<DefaultMixerSkin> mixerSkin;

    std::vector<core::Ref<Player>> players;
    std::vector<std::unique_ptr<PlayerComponent>> deckViews;
    std::vector<std::unique_ptr<FxComponent>> fxPanels;
    std::vector<std::vector<std::unique_ptr<SamplePlayer>>> samplePlayers;
    std::vector<std::vector<std::unique_ptr<SamplePlayerComponent>>> padViews;
    std::vector<std::unique_ptr<SamplerComponent>> samplerViews;
    MixerComponent* mixerPanel = nullptr;
    core::Ref<vmod::Mixer> mixerRef;

    std::unique_ptr<ControlMediaManager> controlMediaManager;
    bool controlMediaPresent = false;

    juce::Array<juce::ApplicationCommandInfo> commandInfos;
    maquillage::DataSourceBase* decksLayoutSource = nullptr;

    vmod::AutoPlayController* autoPlay = nullptr;
    FocusedView focused;
    int lastPublishedLayout = noLayoutPublished;
    BankQuery unsavedBank;

    JUCE_DECLARE_NON_COPYABLE (SessionComponent)
};

/** Creates the program-wide session desk (see SessionComponent). */
SessionComponent* createSessionComponent (control::Controllable* parent, settings::SettingsManager& store);
void connectSessionAudio();
void prepareSessionLayout();
void activateNextSessionPlayer();
void startSessionViews();
/** startViews, then the collection panel's player-side controllers are connected. */
void connectSessionModules (vmod::AutoPlayController& autoPlay, vmod::HistoryPlayerListener& history,
                            vmod::PreparePlayerListener& prepare);
void prepareSessionToClose();
/** Deletes the program-wide session desk, when there is one. */
void deleteSessionComponent();

} // namespace velqa
