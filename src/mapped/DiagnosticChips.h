#pragma once

#include "control/CommandChips.h"
#include "core/Notifier.h"
#include "mapped/Chip.h"
#include "mapping/Chip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>

namespace midi
{
class MidiIOSelector;
}

namespace mapped
{

class PopupWindow;

class PopupWindowListener
{
public:
    virtual ~PopupWindowListener() = default;
    virtual void popupWindowClosed (PopupWindow*) {}
};

/** A light grey window with a close button only, on the desktop, owning its content. Its close
    button tells the listeners and then deletes the window with its content. */
class PopupWindow final : public juce::DocumentWindow,
                          public core::Notifier<PopupWindow, PopupWindowListener>
{
public:
    PopupWindow (const juce::String& title, juce::Component* content);

    void closeButtonPressed() override;
};

/** The viewer of a command viewer: read-only, multi-line, white on black. */
class EventViewer final : public juce::TextEditor
{
public:
    EventViewer();
};

/** Writes the commands that reach its "input" into its viewer as lines
    "3:04:05pm : command code: <command>" while one is attached; otherwise they go nowhere.
    Message thread only. */
class CommandViewerChip final : public mapping::Chip
{
public:
    CommandViewerChip();

    void process (mapping::ChipPin& pin) override;

    /** Not owned; null detaches. */
    void setViewer (EventViewer* newViewer) noexcept { viewer = newViewer; }
    EventViewer* getViewer() const noexcept { return viewer; }

    static juce::String lineFor (const control::ControlCommand& command, juce::Time time);

private:
    control::ControlCommandPin* input;
    EventViewer* viewer = nullptr;
};

/** Keeps the values of "input" with the time they came (ms), for the oscilloscope. It keeps
    the entries of the last second and the one before them, which is all the oscilloscope
    draws, so a chip that runs for hours does not grow. Message thread only. */
class NormalHistoryChip final : public mapping::Chip
{
public:
    static constexpr double keptMs = 1000.0;

    struct Entry
    {
        double timeMs;
        double value;
    };

    NormalHistoryChip();

    void process (mapping::ChipPin& pin) override;

    /** The clock of the entries and of the drawing (ms); the millisecond counter by default. */
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }
    double now() const { return clock(); }
    const std::deque<Entry>& getEntries() const noexcept { return entries; }

private:
    mapping::NormalPin* input;
    std::function<double()> clock;
    std::deque<Entry> entries;
};

/** The oscilloscope of a normal history: the last second of its values, newest at the right
    edge, 1 at the top, with a grid; repainted on a 1 ms timer while it exists. */
class HistoryComponent final : public juce::Component,
                               private juce::Timer
{
public:
    explicit HistoryComponent (const NormalHistoryChip& chip);
    ~HistoryComponent() override;

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override { repaint(); }

    const NormalHistoryChip& chip;
};

/** The chip of the MIDI input selector window ("MidiIOSelector"): the names chosen there come
    in on "guiMidiIn" and "guiMidiOut" and go out on "midiIn" and "midiOut". Message thread only. */
class MidiIOSelectorChip final : public mapping::Chip
{
public:
    MidiIOSelectorChip();

    void process (mapping::ChipPin& pin) override;

    mapping::StringPin& getGuiMidiIn() noexcept { return *guiMidiIn; }
    mapping::StringPin& getGuiMidiOut() noexcept { return *guiMidiOut; }

private:
    mapping::StringPin* guiMidiIn;
    mapping::StringPin* guiMidiOut;
    mapping::StringPin* midiIn;
    mapping::StringPin* midiOut;
};

//==================================================================================================
/** A registered chip with a window of its own, at most one at a time (the chip-graph editor's
    "show window"): it forgets the window when the window is closed and deletes it when the
    wrapper goes. Message thread only. */
class WindowChip : public Chip,
                   private PopupWindowListener
{
public:
    ~WindowChip() override;

    PopupWindow* getWindow() const noexcept { return window; }

protected:
    using Chip::Chip;

    /** Opens the window with the content at the size, centred and always on top. */
    void open (const juce::String& title, juce::Component* content, int width, int height, bool resizable);
    /** The window closed or goes with the wrapper; its content is about to go. */
    virtual void windowGone() {}
    /** Deletes an open window after windowGone; the derived destructors call it, while their
        windowGone still answers. */
    void closeWindow();

private:
    void popupWindowClosed (PopupWindow*) override;

    PopupWindow* window = nullptr;
};

/** "CommandViewer": its window ("Command Viewer", 400 x 400) holds the viewer of its chip. */
class CommandViewer final : public WindowChip
{
public:
    CommandViewer() : WindowChip (new CommandViewerChip()) {}
    ~CommandViewer() override;

    juce::String getClassName() const override;
    void showWindow() override;
    Chip* clone() const override { return new CommandViewer(); }

    CommandViewerChip& getChip() const noexcept { return *static_cast<CommandViewerChip*> (getControlChip()); }

private:
    void windowGone() override { getChip().setViewer (nullptr); }
};

/** "NormalHistory": its window ("Oscilloscope", 400 x 400) draws the chip's last second. */
class NormalHistory final : public WindowChip
{
public:
    NormalHistory() : WindowChip (new NormalHistoryChip()) {}
    ~NormalHistory() override;

    juce::String getClassName() const override;
    void showWindow() override;
    Chip* clone() const override { return new NormalHistory(); }

    NormalHistoryChip& getChip() const noexcept { return *static_cast<NormalHistoryChip*> (getControlChip()); }
};

/** "MidiIOSelector": its window ("MidiIOSelector", 400 x 80, resizable by its border) holds a
    MIDI device selector whose choice feeds the chip's "guiMidiIn" and "guiMidiOut". */
class MidiIOSelector final : public WindowChip
{
public:
    MidiIOSelector() : WindowChip (new MidiIOSelectorChip()) {}
    ~MidiIOSelector() override;

    juce::String getClassName() const override;
    void showWindow() override;
    Chip* clone() const override { return new MidiIOSelector(); }

    MidiIOSelectorChip& getChip() const noexcept { return *static_cast<MidiIOSelectorChip*> (getControlChip()); }
    midi::MidiIOSelector* getSelector() const noexcept { return selector; }

private:
    void windowGone() override;

    midi::MidiIOSelector* selector = nullptr;
};

} // namespace mapped
