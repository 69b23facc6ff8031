#pragma once

#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "stuff/RowsFilters.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The analysis tool of the tool dock: an "Analyze" button that analyses the collection tracks
    selected in the browser, and a badge over its corner that counts the pending analyses, shows
    "X" under the mouse and stops every analysis when clicked. The face of the analysis task
    owner; the badge polls the owner every 500 ms while analyses are pending (the owner tells it
    when one is queued) and never holds tasks itself.

    The selection is taken 250 ms after its last change. Message thread only. */
class AnalysisTool : public juce::Component,
                     public pipes::ComponentPortHolder,
                     private juce::Timer
{
public:
    static constexpr int selectionDelayMs = 250;
    static constexpr int badgeRefreshMs = 500;

    class AnalysisButton : public juce::DrawableButton
    {
    public:
        explicit AnalysisButton (AnalysisTool& owner);
        void clicked() override;

    private:
        AnalysisTool& tool;
    };

    class Badge : public juce::Button,
                  private juce::Timer,
                  private AnalysisTaskOwner::Watcher
    {
    public:
        explicit Badge (AnalysisTool& owner);
        ~Badge() override;

        /** Whether it polls the owner: while analyses are pending. */
        bool isPolling() const noexcept { return isTimerRunning(); }

        /** Counts the owner's tasks again: visible when there are any, "X" under the mouse. */
        void refresh();
        const juce::String& getText() const noexcept { return text; }
        const juce::Font& getBadgeFont() const noexcept { return font; }

        void clicked() override;
        void paintButton (juce::Graphics&, bool, bool) override;
        void buttonStateChanged() override { refresh(); }

    private:
        void timerCallback() override { refresh(); }
        void analysisQueued() override;

        AnalysisTool& tool;
        juce::Font font { 10.0f };
        juce::String text;
    };

    AnalysisTool();
    ~AnalysisTool() override;

    juce::String getName() const override { return "AnalysisTool"; }

    /** The browser's selected rows; the tool dock connects it. */
    pipes::Input<stuff::RowsPort> rowsInput;

    AnalysisButton& getAnalyzeButton() noexcept { return analyzeButton; }
    Badge& getBadge() noexcept { return badge; }

    void resized() override;

protected:
    void portsChanged() override;

private:
    void timerCallback() override;

    AnalysisButton analyzeButton;
    Badge badge;

    JUCE_DECLARE_NON_COPYABLE (AnalysisTool)
};

} // namespace velqa
