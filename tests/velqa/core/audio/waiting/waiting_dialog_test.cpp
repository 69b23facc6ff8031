#include "ScriptedValidator.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

class WaitingDialog : public zindo::test::GuiTest
{
protected:
    juce::AudioDeviceManager::AudioDeviceSetup cardSetup() const
    {
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "BrelvoxAsioYTrak44";
        return setup;
    }

    /** Runs the validation with its dialog; `whileShown` runs inside the dialog's modal loop. */
    bool validateWithDialog (std::function<void (juce::AlertWindow&)> whileShown, juce::String& error)
    {
        juce::MessageManager::callAsync ([this, whileShown] {
            auto* dialog = card.getWaitingDialog();
            ASSERT_NE (dialog, nullptr);
            whileShown (*dialog);
        });

        return card.validate (cardSetup(), error, true);
    }

    static juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }

    zindo::test::ScriptedValidator card { "Y-TRAK44", "BrelvoxAsioYTrak44", "Brelvox Y-TRAK44" };
};

} // namespace

TEST_F (WaitingDialog, WaitsWithMovingDotsUntilCancelled)
{
    card.present = false;
    const juce::String plea ("Please plug in and power on the Y-TRAK44 soundcard.");
    juce::StringArray messages;
    juce::String error;

    const bool found = validateWithDialog ([&] (juce::AlertWindow& dialog) {
        EXPECT_EQ (dialog.getName(), "Zindo");
        EXPECT_TRUE (dialog.isCurrentlyModal());
        EXPECT_TRUE (dialog.isAlwaysOnTop());
        EXPECT_EQ (dialog.getNumButtons(), 1);
        EXPECT_NE (findButton (dialog, "Cancel"), nullptr);
        messages.add (card.getWaitingMessage());

        for (int tick = 0; tick < 5; ++tick)
        {
            card.timerCallback();
            messages.add (card.getWaitingMessage());
        }

        dialog.exitModalState (0);   // Cancel
    }, error);

    EXPECT_FALSE (found);
    EXPECT_EQ (error, "Unable to find the Y-TRAK44 soundcard.");
    EXPECT_EQ (messages, (juce::StringArray { plea, plea + "\n\nWaiting.", plea + "\n\nWaiting..", plea + "\n\nWaiting...",
                                              plea + "\n\nWaiting", plea + "\n\nWaiting." }));
    EXPECT_EQ (card.getWaitingDialog(), nullptr);

    // The next dialog goes on counting where this one stopped.
    validateWithDialog ([&] (juce::AlertWindow& dialog) {
        card.timerCallback();
        EXPECT_EQ (card.getWaitingMessage(), plea + "\n\nWaiting..");
        dialog.exitModalState (0);
    }, error);
}

TEST_F (WaitingDialog, EndsByItselfWhenTheCardArrives)
{
    card.present = false;
    juce::String error;

    const bool found = validateWithDialog ([&] (juce::AlertWindow&) {
        card.present = true;
        card.timerCallback();
    }, error);

    EXPECT_TRUE (found);
    EXPECT_EQ (error, "");
}
