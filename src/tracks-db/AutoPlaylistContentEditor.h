#pragma once

#include "tracks-db/AutoPlaylistController.h"

#include "control/Controlled.h"
#include "core/Ref.h"
#include "pipes/ConnectionPortBase.h"
#include "stuff/ColumnsViewSettings.h"
#include "stuff/NodeEditorFactory.h"
#include "stuff/NodeFilters.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
#include "stuff/RowsTable.h"
#include "stuff/TableEditor.h"
#include "stuff/TableHeaderColumnsView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tracks_db
{

/** The content editor of the auto-play list: its table under the 60-pixel control bar of the
    automatic playback. Start begins with the first row selected in the table (the controller
    picks the list's first track when none is); while playback runs, the table keeps the track
    being played in view, sorted or not. The bar's start/stop button is enabled only while the
    list has rows.

    Its table is the one given (the collection panel's) or one of its own; the list's rows pass
    through the table header's sort and a cache on their way to it, and the editor's rows and
    address ports carry the table's selection.

    Message thread only. Not copyable. */
class AutoPlaylistContentEditor : public stuff::RepositoryNodeContentEditor,
                                  private stuff::RowsListener,
                                  private AutoPlaylistControllerListener
{
public:
    class ControlBar;

    static constexpr int barHeight = 60;

    /** The bar's controlled side takes the family, instance and name; its eight controls take
        the numbers in the order of ControlBar::ControlIndex. The table given is owned from now
        on; without one the editor makes the collection's own. With a settings manager the
        table's columns follow the list's stored layout. */
    AutoPlaylistContentEditor (AutoPlaylistController& controller, std::uint8_t family, std::uint8_t instance,
                               const juce::String& name, const std::array<std::uint8_t, 8>& controlNumbers,
                               stuff::TableEditor* table = nullptr, settings::SettingsManager* settingsManager = nullptr);
    ~AutoPlaylistContentEditor() override;

    ControlBar& getControlBar() noexcept { return *bar; }
    stuff::TableEditor& getTable() noexcept { return *table; }
    stuff::RowsSortByTableHeader& getSorter() noexcept { return *sorter; }

    /** Takes an auto-play list node only; the node already shown changes nothing. */
    bool canEdit (stuff::Node* node) override;
    /** Clears the table's selection and columns and lets go of the list. */
    void detach() override;
    void resized() override;

    /** The first row of the table's selection (its address resolved), or null. */
    core::Ref<stuff::Row> getFirstSelectedRow() const;
    const core::Ref<stuff::Rows>& getListRows() const noexcept { return rows; }

    /** Enables the start/stop button while the list has rows (the list shown here, or the
        playback's own before one is). */
    void updateStartStop();

    /** The status kind of the track that automatic playback is playing. */
    static constexpr std::int32_t autoPlayingKind = 8;

private:
    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override;
    void rowsAdded (stuff::Rows*, const lube::IdSelection&) override { updateStartStop(); }
    void rowChanged (stuff::Rows*, stuff::Row* row, const lube::Id& property) override;
    void activeChanged (AutoPlaylistController*, bool running) override;
    void stopListening();

    AutoPlaylistController& controller;
    std::unique_ptr<stuff::TableEditor> table;
    core::Ref<stuff::ExtractNodeRows> nodeRows { new stuff::ExtractNodeRows() };
    core::Ref<stuff::InvalidateRows> invalidator { new stuff::InvalidateRows() };
    core::Ref<stuff::NodeSettingsProfile> profile { new stuff::NodeSettingsProfile() };
    std::unique_ptr<stuff::TableHeaderColumnsView> columnsView;
    std::unique_ptr<stuff::TableHeaderColumnsViewSettings> columnsSettings;
    core::Ref<stuff::RowsTable> rowsTable { new stuff::RowsTable() };
    core::Ref<stuff::RowsIndexFilter> indexFilter { new stuff::RowsIndexFilter() };
    core::Ref<stuff::RowsSortByTableHeader> sorter { new stuff::RowsSortByTableHeader() };
    core::Ref<stuff::RowsCacheFilter> cache { new stuff::RowsCacheFilter() };
    core::Ref<stuff::UriIndexFilter> uriFilter { new stuff::UriIndexFilter() };
    std::unique_ptr<ControlBar> bar;
    core::Ref<stuff::Rows> rows;
    stuff::NodeRows* listenedTo = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AutoPlaylistContentEditor)
};

/** The auto-play bar: seven buttons (start/stop, target player, previous, next, repeat,
    shuffle, sync) and eight controls that make automatic playback reachable from controllers,
    mappings and skins: "AutoplayStartStop", "AutoplayNext", "AutoplayPrevious",
    "AutoplayTargetPlayer", "AutoplayFadeTime", "AutoplayRepeat", "AutoplayShuffle",
    "AutoplaySync". A trigger posts a click to its button, which acts only if the button is
    enabled when the click arrives; a setter or getter acts only once the buttons exist (the
    look and feel makes them), a getter answering false (0) before.

    Message thread only. Not copyable. */
class AutoPlaylistContentEditor::ControlBar : public juce::Component,
                                              public juce::Button::Listener,
                                              private AutoPlaylistControllerListener,
                                              private pipes::ConnectionPortBaseListener
{
public:
    enum ControlIndex
    {
        startStopControl,
        nextControl,
        previousControl,
        targetPlayerControl,
        fadeTimeControl,
        repeatControl,
        shuffleControl,
        syncControl
    };

    ControlBar (AutoPlaylistController& controller, AutoPlaylistContentEditor& editor, std::uint8_t family,
                std::uint8_t instance, const juce::String& name, const std::array<std::uint8_t, 8>& controlNumbers);
    ~ControlBar() override;

    /** Makes the seven buttons; a second call does nothing. */
    void createButtons();
    bool hasButtons() const noexcept { return startStopButton != nullptr; }

    /** The side the control centre performs on and reads from. */
    control::Controlled& getControlled() noexcept { return controlled; }
    control::ControlAddress getAddress (ControlIndex control) const;

    juce::Button* getStartStopButton() const noexcept { return startStopButton.get(); }
    juce::Button* getTargetPlayerButton() const noexcept { return targetPlayerButton.get(); }
    juce::Button* getPreviousButton() const noexcept { return previousButton.get(); }
    juce::Button* getNextButton() const noexcept { return nextButton.get(); }
    juce::Button* getRepeatButton() const noexcept { return repeatButton.get(); }
    juce::Button* getShuffleButton() const noexcept { return shuffleButton.get(); }
    juce::Button* getSyncButton() const noexcept { return syncButton.get(); }

    //==============================================================================
    // What the controls call.

    /** While the start/stop button is enabled: true starts playback with the list's selected
        row on deck 2 (target player on) or 1, false stops it. */
    void setStartStop (bool start);
    bool getStartStop() const;
    void triggerNext();
    void triggerPrevious();
    /** An even value turns the target player on, an odd one off. */
    void setTargetPlayer (std::int32_t value);
    /** 0 while the target player is on, 1 while it is off. */
    std::int32_t getTargetPlayer() const;
    void setFadeTime (std::int32_t seconds);
    /** The fade time in whole seconds, halves to even. */
    std::int32_t getFadeTime() const;
    void setRepeat (bool repeat);
    bool getRepeat() const;
    void triggerShuffle();
    void setSync (bool sync);
    bool getSync() const;

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void activeChanged (AutoPlaylistController*, bool running) override;
    void portChanged (pipes::ConnectionPortBase*) override { updateEnabling(); }
    void updateEnabling();
    /** Hands the control's current value to the control centre. */
    void publish (ControlIndex control);

    AutoPlaylistController& controller;
    AutoPlaylistContentEditor& editor;
    control::Controlled controlled;
    std::array<std::uint8_t, 8> numbers;
    std::uint8_t family, instance;
    bool running = false;

    std::unique_ptr<juce::Button> startStopButton, targetPlayerButton, previousButton, nextButton, repeatButton,
        shuffleButton, syncButton;

    JUCE_DECLARE_NON_COPYABLE (ControlBar)
};

} // namespace tracks_db
