#pragma once

#include "tracks-db/AutoPlaylistController.h"

#include "control/Controlled.h"
#include "core/Ref.h"
#include "pipes/ConnectionPortBase.h"
#include "stuff/RowsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tracks_db
{

/** The auto-play list's content editor, as far as the automatic playback needs it: the list's
    rows and the row chosen in its table, and the control bar over the controller. It enables
    the bar's start/stop button only while the list has rows. The list view itself (table,
    columns, drag and drop) comes with the collection views.

    Message thread only. Not copyable. */
class AutoPlaylistContentEditor : public juce::Component,
                                  private stuff::RowsListener,
                                  private AutoPlaylistControllerListener
{
public:
    class ControlBar;

    /** The bar's controlled side takes the family, instance and name; its eight controls take
        the numbers in the order of ControlBar::ControlIndex. */
    AutoPlaylistContentEditor (AutoPlaylistController& controller, const core::Ref<stuff::Rows>& listRows,
                               std::uint8_t family, std::uint8_t instance, const juce::String& name,
                               const std::array<std::uint8_t, 8>& controlNumbers);
    ~AutoPlaylistContentEditor() override;

    ControlBar& getControlBar() noexcept { return *bar; }

    /** The first row selected in the list's table; null when none is. */
    stuff::Row* getFirstSelectedRow() const noexcept { return selected.get(); }
    void setFirstSelectedRow (stuff::Row* row) { selected = row; }

    /** Enables the start/stop button while the list has rows. */
    void updateStartStop();

private:
    void rowsChanged (stuff::Rows*) override { updateStartStop(); }
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override { updateStartStop(); }
    void activeChanged (AutoPlaylistController*, bool) override { updateStartStop(); }

    AutoPlaylistController& controller;
    core::Ref<stuff::Rows> rows;
    core::Ref<stuff::Row> selected;
    std::unique_ptr<ControlBar> bar;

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
