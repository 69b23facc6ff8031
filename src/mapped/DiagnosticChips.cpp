#include "mapped/DiagnosticChips.h"

#include "midi/MidiChips.h"

namespace mapped
{

PopupWindow::PopupWindow (const juce::String& title, juce::Component* content)
    : juce::DocumentWindow (title, juce::Colour (0xffd3d3d3), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (false);
    setContentOwned (content, false);
}

void PopupWindow::closeButtonPressed()
{
    struct Closed final : core::Notification<PopupWindow, PopupWindowListener>
    {
        void call (PopupWindow* window, PopupWindowListener* listener) const override { listener->popupWindowClosed (window); }
    };
    notify (this, Closed());
    delete this;
}

//==================================================================================================
EventViewer::EventViewer()
{
    setReadOnly (true);
    setMultiLine (true, true);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
}

//==================================================================================================
CommandViewerChip::CommandViewerChip() : input (addInput ("input", new control::ControlCommandPin (this))) {}

juce::String CommandViewerChip::lineFor (const control::ControlCommand& command, juce::Time time)
{
    return time.toString (false, true, true, false) + " : command code: " + command.toString();
}

void CommandViewerChip::process (mapping::ChipPin& pin)
{
    if (&pin != input || viewer == nullptr)
        return;

    viewer->moveCaretToEnd();
    viewer->insertTextAtCaret (lineFor (input->getCommand(), juce::Time::getCurrentTime()) + "\n");
}

//==================================================================================================
NormalHistoryChip::NormalHistoryChip()
    : input (addInput ("input", new mapping::NormalPin (this), "0")),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
}

void NormalHistoryChip::process (mapping::ChipPin& pin)
{
    if (&pin != input)
        return;

    const auto time = clock();
    entries.push_back ({ time, input->getValue() });

    // Entries older than a second go, except the newest of them: it draws the line into view.
    while (entries.size() > 1 && time - entries[1].timeMs > keptMs)
        entries.pop_front();
}

//==================================================================================================
HistoryComponent::HistoryComponent (const NormalHistoryChip& historyChip) : chip (historyChip)
{
    startTimer (1);
}

HistoryComponent::~HistoryComponent()
{
    stopTimer();
}

void HistoryComponent::paint (juce::Graphics& g)
{
    const auto now = chip.now();
    g.fillAll (juce::Colour (0xff000000));
    const auto green = juce::Colour (0xff008000);

    const auto area = getLocalBounds().reduced (5).toFloat();
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float dashes[] = { 1.0f, 4.0f };

    g.setColour (green.withAlpha (0.4f));

    for (float f = 0.1f; f < 0.99f; f += 0.1f)
    {
        g.drawDashedLine ({ x, y + f * h, x + w, y + f * h }, dashes, 2, 1.0f);
        g.drawDashedLine ({ x + f * w, y + h, x + f * w, y }, dashes, 2, 1.0f);
    }

    g.drawLine (x, y + h, x + w, y + h);
    g.drawLine (x, y + h, x, y);

    const auto& entries = chip.getEntries();

    if (entries.size() < 2)
        return;

    juce::Path curve;
    curve.startNewSubPath (x + w, y + (1.0f - (float) entries.back().value) * h);
    double previousAge = 0.0;

    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        auto age = now - it->timeMs;
        const bool last = age > 1000.0;

        if (last)
            age = 1000.0;

        const auto level = y + (1.0f - (float) it->value) * h;
        curve.lineTo (x + w * (float) (1.0 - previousAge / 1000.0), level);
        curve.lineTo (x + w * (float) (1.0 - age / 1000.0), level);
        previousAge = age;

        if (last)
            break;
    }

    g.setColour (green);
    g.strokePath (curve, juce::PathStrokeType (1.0f));
}

//==================================================================================================
MidiIOSelectorChip::MidiIOSelectorChip()
    : guiMidiIn (addInput ("guiMidiIn", new mapping::StringPin (this), juce::String())),
      guiMidiOut (addInput ("guiMidiOut", new mapping::StringPin (this), juce::String())),
      midiIn (addOutput ("midiIn", new mapping::StringPin (this))),
      midiOut (addOutput ("midiOut", new mapping::StringPin (this)))
{
}

void MidiIOSelectorChip::process (mapping::ChipPin& pin)
{
    if (&pin == guiMidiIn)
        midiIn->assignFrom (*guiMidiIn);
    else if (&pin == guiMidiOut)
        midiOut->assignFrom (*guiMidiOut);
}

//==================================================================================================
WindowChip::~WindowChip()
{
    closeWindow();
}

void WindowChip::closeWindow()
{
    if (auto* open = std::exchange (window, nullptr))
    {
        windowGone();
        open->removeListener (this);
        delete open;
    }
}

void WindowChip::open (const juce::String& title, juce::Component* content, int width, int height, bool resizable)
{
    window = new PopupWindow (title, content);
    window->addListener (this);
    window->setResizable (resizable, false);
    window->centreWithSize (width, height);
    window->setVisible (true);
    window->setAlwaysOnTop (true);
}

void WindowChip::popupWindowClosed (PopupWindow*)
{
    window = nullptr;
    windowGone();
}

//==================================================================================================
CommandViewer::~CommandViewer()
{
    closeWindow();
}

juce::String CommandViewer::getClassName() const
{
    static const juce::String name ("CommandViewer");
    return name;
}

void CommandViewer::showWindow()
{
    if (getWindow() != nullptr)
        return;

    auto* viewer = new EventViewer();
    getChip().setViewer (viewer);
    open ("Command Viewer", viewer, 400, 400, false);
}

//==================================================================================================
NormalHistory::~NormalHistory()
{
    closeWindow();
}

juce::String NormalHistory::getClassName() const
{
    static const juce::String name ("NormalHistory");
    return name;
}

void NormalHistory::showWindow()
{
    if (getWindow() == nullptr)
        open ("Oscilloscope", new HistoryComponent (getChip()), 400, 400, false);
}

//==================================================================================================
MidiIOSelector::~MidiIOSelector()
{
    closeWindow();
}

juce::String MidiIOSelector::getClassName() const
{
    static const juce::String name ("MidiIOSelector");
    return name;
}

void MidiIOSelector::showWindow()
{
    if (getWindow() != nullptr)
        return;

    selector = new midi::MidiIOSelector();
    selector->getMidiIn().connect (&getChip().getGuiMidiIn());
    selector->getMidiOut().connect (&getChip().getGuiMidiOut());
    open ("MidiIOSelector", selector, 400, 80, true);
}

void MidiIOSelector::windowGone()
{
    // The selector's pins feed the chip's inputs: they part before the selector goes.
    if (auto* gone = std::exchange (selector, nullptr))
    {
        gone->getMidiIn().disconnect (&getChip().getGuiMidiIn());
        gone->getMidiOut().disconnect (&getChip().getGuiMidiOut());
    }
}

} // namespace mapped
