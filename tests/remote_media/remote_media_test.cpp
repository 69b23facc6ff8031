#include "core/DisplaySession.h"
#include "remote_media/RemoteSettings.h"
#include "remote_media/ServiceManager.h"
#include "remote_media/TraversableTextEditor.h"

#include <gtest/gtest.h>

TEST (RemoteSettings, IsCreatedOnceAndNotAgainAfterItsDeletion)
{
    auto* settings = remote_media::RemoteSettings::getInstance();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (remote_media::RemoteSettings::getInstance(), settings);

    remote_media::RemoteSettings::deleteInstance();
    EXPECT_EQ (remote_media::RemoteSettings::getInstance(), nullptr);
}

TEST (ServiceManager, WithoutPluginsNoServiceTakesAnAddress)
{
    auto* services = remote_media::ServiceManager::getInstance();
    ASSERT_NE (services, nullptr);
    EXPECT_EQ (services->getPluginCount(), 0);

    for (const auto* uri : { "", "zindo://control?name=Play&value=1", "https://example.com/track/1", "spotify:track:1" })
        EXPECT_FALSE (services->handleUrl (uri)) << uri;
}

namespace
{

/** Three editors in a row, the middle one traversable. */
struct Form : public juce::Component
{
    Form()
    {
        int order = 0;

        for (auto* editor : { &first, static_cast<juce::TextEditor*> (&middle), &last })
        {
            editor->setExplicitFocusOrder (++order);
            addAndMakeVisible (*editor);
        }

        first.setBounds (0, 0, 100, 20);
        middle.setBounds (0, 30, 100, 20);
        last.setBounds (0, 60, 100, 20);
        setFocusContainerType (FocusContainerType::keyboardFocusContainer);
        setSize (120, 100);
    }

    juce::TextEditor first;
    remote_media::TraversableTextEditor middle;
    juce::TextEditor last;
};

} // namespace

TEST (TraversableTextEditor, TabAndShiftTabMoveTheFocusAndOtherKeysEdit)
{
    core::openDisplaySession();
    juce::ScopedJuceInitialiser_GUI juce;

    Form form;
    form.addToDesktop (0);
    form.setVisible (true);

    form.middle.grabKeyboardFocus();
    ASSERT_TRUE (form.middle.hasKeyboardFocus (false));

    EXPECT_TRUE (form.middle.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_TRUE (form.last.hasKeyboardFocus (false));
    EXPECT_TRUE (form.middle.getText().isEmpty());

    form.middle.grabKeyboardFocus();
    EXPECT_TRUE (form.middle.keyPressed (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (form.first.hasKeyboardFocus (false));

    form.middle.grabKeyboardFocus();
    EXPECT_TRUE (form.middle.keyPressed (juce::KeyPress ('x', juce::ModifierKeys(), 'x')));
    EXPECT_EQ (form.middle.getText(), "x");
    EXPECT_TRUE (form.middle.hasKeyboardFocus (false));
}
