#pragma once

#include "core/Realtime.h"
#include "settings/SettingsListener.h"
#include "tracks-db/AutoPlaylistController.h"
#include "velqa/ui/player/TurntableTimecodeView.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "vmod/DeckViews.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** A player's current track's artwork: the player goes in, the artwork of what it has loaded
    comes out. Message thread. */
struct PlayerArtworkLink
{
    PlayerArtworkLink() { artwork.track.connectTo (track.track, true); }

    vmod::PlayerTrackListener track;
    vmod::TrackArtworkListener artwork;
};

/** The turntable of one side of the external-control display: the deck animation view showing
    the artwork and colour of the deck the side's timecode input controls (chosen by the
    external-control routing settings), turned by the decoded timecode state, in the animation
    the user picked (kept in "Left Deck View" / "Right Deck View").

    setTimecodeState comes from the audio device thread: it compares and copies the record
    under a sequence counter and only marks the view dirty; the refresh on the message thread
    reads a whole record. setRunning may come from any thread and is passed to the message
    thread. Everything else runs on the message thread. The store must outlive the view. */
class DeckComponent : public juce::Component,
                      public Refreshable,
                      private pipes::ConnectionPortBaseListener,
                      private juce::AsyncUpdater,
                      public settings::SettingsListener,
                      public TurntableTimecodeView
{
public:
    using TimecodeState = TurntableTimecodeState;

    static constexpr juce::uint32 firstDeckColour = 0xfff0c830;
    static constexpr juce::uint32 secondDeckColour = 0xfff04630;

    DeckComponent (bool rightSide, settings::SettingsManager& store);
    ~DeckComponent() override;

    /** The phase meter of the same side, drawn by the phased views; not owned. */
    void setPhaseMeterDisplay (juce::Component* display);
    /** Audio device thread: nothing for a record equal to the last; else it is kept and the view
        marked for a refresh. No lock, no allocation. */
    void setTimecodeState (const TimecodeState& state) noexcept ZINDO_REALTIME override;
    /** Any thread: 1 while the control media plays, 0 after; written on the message thread. */
    void setRunning (int running) override;
    /** Shows the view; the control media manager calls it when the view becomes its side's. */
    void showTurntable() override { setVisible (true); }

    virtual void setDeckColour (juce::Colour colour);
    virtual bool isRightSide() const { return rightSide; }

    /** The record as the refresh reads it. Message thread. */
    TimecodeState readTimecodeState() const noexcept;

    vmod::DeckComponent& getAnimationView() noexcept { return *animation; }
    PlayerArtworkLink& getArtworkLink() noexcept { return *link; }

    void resized() override;
    void refresh (double elapsedMs) override;
    void settingChanged (settings::SettingsManager* store, int key) override;

private:
    void portChanged (pipes::ConnectionPortBase* port) override;
    void handleAsyncUpdate() override;
    void selectPlayer (bool ownSide);
    void writeRunState();

    std::unique_ptr<vmod::DeckComponent> animation;
    bool rightSide;
    settings::SettingsManager& store;

    // The record, handed over by a sequence counter: odd while the writer changes it.
    std::atomic<unsigned> sequence { 0 };
    std::atomic<float> angle { 0.0f }, remaining { 0.0f }, thirdValue { 0.0f };
    std::atomic<bool> firstFlag { false }, secondFlag { false };
    TimecodeState lastWritten; // the writer's own copy

    std::atomic<int> pendingRunState { -1 };
    std::atomic<bool> viewIndexChanged { false };
    pipes::Input<pipes::IntPort> viewIndex;
    std::unique_ptr<PlayerArtworkLink> link;

    JUCE_DECLARE_NON_COPYABLE (DeckComponent)
};

/** The artwork of the track loaded on one fixed deck (the desk's decks C and D). Message thread. */
class SimpleDeckArtworkComponent : public juce::Component
{
public:
    explicit SimpleDeckArtworkComponent (int playerIndex);
    ~SimpleDeckArtworkComponent() override;

    vmod::FullArtworkComponent& getArtworkView() noexcept { return *artworkView; }
    PlayerArtworkLink& getArtworkLink() noexcept { return *link; }

    void resized() override;

private:
    std::unique_ptr<vmod::FullArtworkComponent> artworkView;
    std::unique_ptr<PlayerArtworkLink> link;

    JUCE_DECLARE_NON_COPYABLE (SimpleDeckArtworkComponent)
};

class AudioIO;
class ControlMediaManager;
class DeckControlButton;
class ExternalControlPhaseMeter;
class ExternalControlVuMeter;

/** The head-up display of one timecode control deck (0 the left input, 1 the right), as the
    skin shows it: the two deck-control buttons ("aDeck1"/"bDeck1", "aDeck2"/"bDeck2"), the
    phase meter, the quality meter ("qualityMeter1", "qualityMeter2") and the turntable
    ("extControlLeft", "extControlRight"), which draws the phase meter. With a control media
    manager, the phase meter is one of the side's displays, the quality meter the side's VU
    meter and the turntable the side's view. Without an audio front end there are no
    deck-control buttons. It makes sure the layout switcher exists and attaches the store to it.

    Its destruction takes every component back from the manager before deleting it, so that
    the audio thread, which may still be decoding, never reaches a deleted one. The manager
    and the store must outlive the display. Message thread. */
class ExternalControlHud : public tracks_db::AutoPlaylistControllerListener
{
public:
    ExternalControlHud (int side, settings::SettingsManager& store, ControlMediaManager* manager, AudioIO* audio);
    ~ExternalControlHud() override;

    /** While automatic playback runs, the deck-control buttons are disabled; afterwards they
        take their settings again. */
    void activeChanged (tracks_db::AutoPlaylistController* controller, bool running) override;

    int getSide() const noexcept { return side; }
    DeckComponent& getTurntable() noexcept { return *turntable; }
    ExternalControlPhaseMeter& getPhaseMeter() noexcept { return *phaseMeter; }
    ExternalControlVuMeter& getQualityMeter() noexcept { return *qualityMeter; }
    /** The button of deck A (first) or deck B; null without an audio front end. */
    DeckControlButton* getDeckButton (bool deckA) const noexcept { return deckA ? firstButton.get() : secondButton.get(); }

    static juce::String elementIdOf (int side) { return side == 0 ? "extControlLeft" : "extControlRight"; }
    static juce::String buttonIdOf (int side, bool deckA) { return (deckA ? "aDeck" : "bDeck") + juce::String (side + 1); }
    static juce::String qualityMeterIdOf (int side) { return "qualityMeter" + juce::String (side + 1); }

private:
    const int side;
    settings::SettingsManager& store;
    ControlMediaManager* manager;
    std::unique_ptr<DeckControlButton> firstButton, secondButton;
    std::unique_ptr<ExternalControlPhaseMeter> phaseMeter;
    std::unique_ptr<ExternalControlVuMeter> qualityMeter;
    std::unique_ptr<DeckComponent> turntable;

    JUCE_DECLARE_NON_COPYABLE (ExternalControlHud)
};

} // namespace velqa
