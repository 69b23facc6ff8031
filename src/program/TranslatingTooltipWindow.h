#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brelvox
{

/** The program's tooltip window: the tooltip of every component with a settable tooltip is
    shown translated (see getTooltipText), so that components set their English text once and
    follow language changes without being told. Tooltips of other clients are shown as they
    give them. Message thread only. */
class TranslatingTooltipWindow : public juce::TooltipWindow
{
public:
    explicit TranslatingTooltipWindow (juce::Component* parent = nullptr, int millisecondsBeforeTipAppears = 700);
    ~TranslatingTooltipWindow() override;

    /** Only the newest of the live windows answers (so that a tip shows once however many
        windows were made), and none while tips are switched off. */
    juce::String getTipFor (juce::Component& component) override;

    /** Whether any window shows tips; on at first. */
    static void setTipsShown (bool shown) noexcept;

    /** Whether the window watches the pointer now: only the newest live window does. An older
        one, which would show nothing, waits without its timer (which asks the X server for the
        pointer eight times a second) until the windows made after it are gone. */
    bool isWatching() const noexcept;

    /** The period of JUCE's own watch. */
    static constexpr int watchIntervalMs = 123;

private:
    void setWatching (bool shouldWatch);

    JUCE_DECLARE_NON_COPYABLE (TranslatingTooltipWindow)
};

} // namespace brelvox
