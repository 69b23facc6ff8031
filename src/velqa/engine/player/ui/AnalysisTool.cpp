#include "velqa/engine/player/ui/AnalysisTool.h"

#include "stuff/Rows.h"
#include "velqa/engine/player/AnalysisCommands.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"

namespace velqa
{

namespace
{

/** Every analysis the button asks for. */
constexpr int allAnalyses = 255;

} // namespace

//==============================================================================
AnalysisTool::AnalysisButton::AnalysisButton (AnalysisTool& owner)
    : juce::DrawableButton ("Analyze", juce::DrawableButton::ImageAboveTextLabel), tool (owner)
{
    setButtonText ("Analyze");
    setEnabled (false);
}

void AnalysisTool::AnalysisButton::clicked()
{
    // The status is the launcher's to report; the button has nothing to add.
    launchAnalysis (tool.rowsInput.getValue(), allAnalyses);
}

//==============================================================================
AnalysisTool::Badge::Badge (AnalysisTool& owner) : juce::Button ("AnalysisToolBadge"), tool (owner)
{
    setVisible (false);
    AnalysisTaskOwner::addWatcher (this);
    startTimer (badgeRefreshMs);
}

AnalysisTool::Badge::~Badge()
{
    AnalysisTaskOwner::removeWatcher (this);
}

void AnalysisTool::Badge::analysisQueued()
{
    // Shown at the next poll, as a count that changes while it polls.
    if (! isTimerRunning())
        startTimer (badgeRefreshMs);
}

void AnalysisTool::Badge::refresh()
{
    auto* owner = AnalysisTaskOwner::getInstance();
    const auto pending = owner != nullptr ? owner->getNumPending() : 0;
    setVisible (pending != 0);

    // With nothing pending nothing changes until the owner queues an analysis.
    if (pending == 0)
    {
        stopTimer();
        return;
    }

    if (! isTimerRunning())
        startTimer (badgeRefreshMs);

    text = isOver() ? juce::String ("X") : juce::String (static_cast<juce::int64> (pending));
    tool.resized();
    repaint();
}

void AnalysisTool::Badge::clicked()
{
    if (auto* owner = AnalysisTaskOwner::getInstance())
        owner->stopAll();
}

void AnalysisTool::Badge::paintButton (juce::Graphics& g, bool, bool)
{
    if (getWidth() < 3 || getHeight() <= 10)
        return;

    g.setColour (findColour (juce::TextButton::textColourOnId, true));
    g.setFont (font);
    g.drawFittedText (text, 1, 3, getWidth() - 2, getHeight() - 10, juce::Justification::centred, 1, 0.7f);
}

//==============================================================================
AnalysisTool::AnalysisTool() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), analyzeButton (*this), badge (*this)
{
    addAndMakeVisible (analyzeButton);
    addChildComponent (badge);
    addPort (rowsInput);
}

AnalysisTool::~AnalysisTool()
{
    stopTimer();
    removePort (rowsInput);
}

void AnalysisTool::resized()
{
    analyzeButton.setBounds (getLocalBounds());
    const int t = badge.getBadgeFont().getStringWidth (badge.getText());
    badge.setBounds (getWidth() - t - 14, 4, t + 10, 18);
}

void AnalysisTool::portsChanged()
{
    // Counted from the last change: a quick run of selections is read once.
    startTimer (selectionDelayMs);
}

void AnalysisTool::timerCallback()
{
    stopTimer();
    const auto rows = rowsInput.getValue();
    analyzeButton.setEnabled (rows != nullptr && containsCollectionTrack (*rows));
}

} // namespace velqa
