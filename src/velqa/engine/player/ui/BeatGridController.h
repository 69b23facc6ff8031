#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/Range.h"
#include "task/TaskListener.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks/BeatGridBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace maquillage
{
class LayoutManager;
}

namespace tracks
{
class Track;
}

namespace tracks_db
{
class CollectionTrack;
}

namespace velqa
{

class BeatGridController;

/** Hears a beat grid controller, on the message thread. */
class BeatGridControllerListener
{
public:
    virtual ~BeatGridControllerListener() = default;

    virtual void beatGridEditorShown (BeatGridController* controller, bool visible) = 0;
    /** The highlighted section around the play position moved or changed its length. */
    virtual void beatGridSectionChanged (BeatGridController*) {}
    /** The working copy of the grid changed. */
    virtual void beatGridChanged (BeatGridController*) {}
};

/** The deck whose track a beat grid controller edits: what the controller reads of it. The
    deck also tells the controller when its track is about to change, has changed, and when its
    play position moves (trackAboutToChange, trackChanged, positionChanged). Message thread. */
class BeatGridDeck
{
public:
    virtual ~BeatGridDeck() = default;

    /** The loaded track; null while the deck has none. */
    virtual core::Ref<tracks::Track> getLoadedTrack() const = 0;
    /** The play position in ms. */
    virtual double getPositionMs() const = 0;
    /** The loaded track's length in ms. */
    virtual double getTrackLengthMs() const = 0;
    /** The deck's tempo at a position of its track, in BPM. */
    virtual double getTempoAt (double positionMs) const = 0;
};

/** Makes the editor's eleven buttons; the controller owns what it makes. */
class BeatGridButtonFactory
{
public:
    virtual ~BeatGridButtonFactory() = default;
    virtual std::unique_ptr<juce::Button> createBeatGridButton (int index) = 0;
};

/** The beat grid editor's eleven buttons, indexed by command; each click runs its command. */
class BeatGridControls
{
public:
    static constexpr int numButtons = 11;

    BeatGridControls (BeatGridButtonFactory& factory, std::function<void (int)> onClick);

    /** Null for an index outside 0 to 10 (or a button the factory did not make). */
    juce::Button* getButton (int index) const noexcept;

    /** Shows or hides the ten editing buttons; "Show Beatgrid Editor" keeps its visibility. */
    void applyToButtons (bool visible);

private:
    std::array<std::unique_ptr<juce::Button>, numButtons> buttons;
};

/** Lets the user correct the beat grid of the track on one deck: shows and hides the beat grid
    editor, moves the grid, changes its tempo, sets the downbeat, adds and removes sections,
    clears the grid or has it analysed again. It edits a private copy of the grid, tells its
    listeners after every change, and writes the copy back to the track one second after the
    last edit (at once when the editor is hidden, the track changes or the controller goes).

    Each deck view makes one for its deck, with the deck's one-bit mask (1, 2, 4 or 8 for decks
    A to D). Message thread only. Not copyable. */
class BeatGridController : public core::Notifier<BeatGridController, BeatGridControllerListener>,
                           public tracks_db::AnalysisResultListener,
                           public task::TaskListener,
                           private juce::Timer
{
public:
    enum Command
    {
        setDownbeat = 0,
        tempoUp = 1,
        tempoDown = 2,
        addSection = 3,
        removeSection = 4,
        nudgeEarlier = 5,
        nudgeLater = 6,
        doubleTempo = 7,
        halveTempo = 8,
        clearOrAnalyse = 9,
        showEditor = 10
    };

    static constexpr int storeDelayMs = 1000;
    /** What a re-analysis is asked for: tempo and beat grid. */
    static constexpr std::uint32_t beatGridAnalysis = 4;

    /** layout: the skin layout manager that runs the editor's script; null uses the program's. */
    BeatGridController (BeatGridDeck& deck, BeatGridButtonFactory& buttonFactory, std::uint8_t deckMask,
                        maquillage::LayoutManager* layout = nullptr);
    ~BeatGridController() override;

    /** One editor command. Every command but 10 is ignored unless the editor is shown and the
        deck has a track; with an empty grid only 3, 9 and 10 act. */
    void handleButton (int index);
    /** Index 10 sets the editor's visibility to value (not 0 shows it); any other index is
        handleButton (index). */
    void handleCommand (int index, int value);

    bool isEditorShown() const noexcept { return shown; }
    const tracks::BeatGridBase& getBeatGrid() const noexcept { return *grid; }
    /** The grid section around the play position; {0, 0} while the editor is hidden. */
    tracks::BeatGridRange getSection() const noexcept { return section; }
    bool isDirty() const noexcept { return dirty; }
    BeatGridControls& getControls() noexcept { return controls; }
    std::uint8_t getDeckMask() const noexcept { return deckMask; }

    /** "A" to "D" for the masks 1, 2, 4 and 8; empty for another. */
    static juce::String deckLetterFor (std::uint8_t mask);

    //==============================================================================
    // From the deck
    void trackAboutToChange();
    void trackChanged();
    void positionChanged (double positionMs);

    //==============================================================================
    void analysisResultChanged (tracks_db::AnalysisResult* result, int changes) override;

    void taskStarted (task::Task*) override { refreshButtons(); }
    void taskAborted (task::Task*) override { refreshButtons(); }
    void taskFinished (task::Task*) override { refreshButtons(); }
    void taskProgressChanged (task::Task*, float) override { refreshButtons(); }

private:
    void timerCallback() override;

    void setEditorShown (bool visible);
    void updateSection();
    void storeGrid();
    void refreshButtons();
    void gridChanged();
    bool applyTempo (double position, double newTempo);
    bool analysisPossible() const;
    bool isAnalysing() const;
    void startAnalysis();

    void resetGrid();
    void readGridFromTrack();
    void followTrack (const core::Ref<tracks::Track>& newTrack);
    void stopFollowingTrack();

    BeatGridDeck& deck;
    maquillage::LayoutManager* layoutManager;
    BeatGridControls controls;
    std::unique_ptr<tracks::BeatGridBase> grid;
    tracks::BeatGridRange section;
    const lube::Range<double> tempoRange { 40.0, false, 500.0, true };
    const std::uint8_t deckMask;
    bool dirty = false;
    bool shown = false;
    double lastEditMs = 0.0;

    core::Ref<tracks::Track> track;
    tracks_db::CollectionTrack* collectionTrack = nullptr;
    core::Ref<tracks_db::AnalysisResult> followedResult;

    JUCE_DECLARE_NON_COPYABLE (BeatGridController)
};

} // namespace velqa
