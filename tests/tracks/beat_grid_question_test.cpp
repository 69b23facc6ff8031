#include "GridFixtures.h"

#include "core/DisplaySession.h"
#include "tracks/BeatGridConversions.h"
#include "tracks/StraightBeatGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

/** Waits for the modal alert, writes down what it shows and clicks one of its buttons. */
class AlertClicker : private juce::Timer
{
public:
    explicit AlertClicker (juce::String buttonToClick) : button (std::move (buttonToClick)) { startTimer (10); }
    ~AlertClicker() override { stopTimer(); }

    juce::MessageBoxIconType icon = juce::MessageBoxIconType::NoIcon;
    juce::String title, description;
    juce::StringArray buttons;

private:
    void timerCallback() override
    {
        auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr)
            return;

        stopTimer();
        icon = alert->getAlertType();
        title = alert->getName();
        description = alert->getDescription();
        for (auto* child : alert->getChildren())
            if (auto* textButton = dynamic_cast<juce::TextButton*> (child))
                buttons.add (textButton->getButtonText());
        alert->triggerButtonClick (button);
    }

    juce::String button;
};

struct DisplayFirst
{
    DisplayFirst() { core::openDisplaySession(); }
};

class ConvertQuestion : public testing::Test, private DisplayFirst
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (ConvertQuestion, IsAModalOkCancelAlertWithTheQuestionIcon)
{
    for (const auto answer : { false, true })
    {
        std::unique_ptr<tracks::BeatGridBase> slot = zindo::test::perBeatGrid (zindo::test::evenBeats (8, 0, 500, 0), 0);
        AlertClicker clicker (answer ? "OK" : "Cancel");

        EXPECT_EQ (tracks::convertToConstantTempo (slot, false, {}, {}), answer);

        EXPECT_EQ (clicker.icon, juce::MessageBoxIconType::QuestionIcon);
        EXPECT_EQ (clicker.title, "Convert Beatgrid");
        EXPECT_TRUE (clicker.description.contains ("The current Beatgrid's bpm needs to be made constant. "
                                                   "Are you sure you want to continue?"));
        EXPECT_EQ (clicker.buttons, juce::StringArray ({ "OK", "Cancel" }));
        EXPECT_EQ (dynamic_cast<tracks::StraightBeatGrid*> (slot.get()) != nullptr, answer);
    }
}

} // namespace
