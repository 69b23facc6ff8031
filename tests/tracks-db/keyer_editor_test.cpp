// The chroma key pop-up over a real keyer value: the switch, the picked colour, the keyed
// preview, undo with Escape and where the pop-up opens.
#include "support/GuiTest.h"

#include "lube/types/ObjectType.h"
#include "tracks-db/KeyerEditorComponent.h"
#include "tracks-db/KeyerObjectEditor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using KeyerValue = lube::ObjectRefType<tracks_db::KeyerObject>;

class KeyerEditor : public zindo::test::GuiTest
{
protected:
    KeyerEditor()
    {
        held = new tracks_db::KeyerObject();
        value = new lube::Value (std::in_place_type<KeyerValue>, held);
        editor.reset (held->createEditor());
        keyerEditor = dynamic_cast<tracks_db::KeyerObjectEditor*> (editor.get());
        EXPECT_TRUE (editor->setSubject (value.get()));
        popup = std::make_unique<tracks_db::KeyerEditorComponent> (*keyerEditor);
        popup->isForeground = [] { return true; };
        popup->setKeyer (keyerEditor->getKeyer());
    }

    ~KeyerEditor() override
    {
        popup.reset();
        editor->clearSubject();
    }

    juce::String stored() const { return value->getObjectRef<tracks_db::KeyerObject>()->toText(); }
    juce::Colour storedColour() const { return value->getObjectRef<tracks_db::KeyerObject>()->getColour(); }

    core::Ref<tracks_db::KeyerObject> held;
    core::Ref<lube::Value> value;
    std::unique_ptr<lube::ValueEditor> editor;
    tracks_db::KeyerObjectEditor* keyerEditor = nullptr;
    std::unique_ptr<tracks_db::KeyerEditorComponent> popup;
};

TEST_F (KeyerEditor, WithTheSwitchOffTheFirstSliderMoveStoresNoKeyAndSwitchesItOn)
{
    ASSERT_FALSE (popup->enabledToggle.getToggleState());
    popup->red.setValue (200, juce::sendNotificationSync);
    EXPECT_EQ (storedColour().getARGB(), 0u) << "no key yet";
    EXPECT_TRUE (popup->enabledToggle.getToggleState());

    popup->green.setValue (10, juce::sendNotificationSync);
    EXPECT_EQ (storedColour().getARGB(), 0xffc80a00u);
}

TEST_F (KeyerEditor, APickedPixelOrTypedDigitsSetTheSlidersAndTheHexLabel)
{
    juce::Image picture (juce::Image::RGB, 40, 20, true);
    picture.setPixelAt (3, 4, juce::Colour (0xff12ab3c));
    popup->setBounds (0, 0, 221, 150);
    popup->setPicture (picture);
    popup->enabledToggle.setToggleState (true, juce::dontSendNotification);

    // The 40 x 20 picture is centred in the 100 x 100 picker.
    ASSERT_EQ (popup->picker.getOffset(), juce::Point<int> (30, 40));
    popup->picker.pick ({ 33, 44 });
    EXPECT_EQ (popup->red.getValue(), 0x12);
    EXPECT_EQ (popup->green.getValue(), 0xab);
    EXPECT_EQ (popup->blue.getValue(), 0x3c);
    EXPECT_EQ (popup->hexLabel.getText(), "12ab3c");
    EXPECT_EQ (storedColour().getARGB(), 0xff12ab3cu);

    // The black margin around the picture picks nothing.
    popup->picker.pick ({ 5, 5 });
    popup->picker.pick ({ 29, 44 });
    EXPECT_EQ (popup->hexLabel.getText(), "12ab3c");

    popup->hexLabel.setText ("0000ff", juce::sendNotificationSync);
    EXPECT_EQ (popup->red.getValue(), 0);
    EXPECT_EQ (popup->green.getValue(), 0);
    EXPECT_EQ (popup->blue.getValue(), 255);
    EXPECT_EQ (storedColour().getARGB(), 0xff0000ffu);
}

TEST_F (KeyerEditor, ThePreviewKeysByTheChromaDistanceBetweenTheTwoTolerances)
{
    // Against a grey key, (x, x, b) lies |b - x| * sqrt (0.5^2 + 0.0813^2) away in CbCr.
    const auto key = juce::Colour (0xff808080);
    const auto awayBy = [] (float d)
    {
        const float x = 0.1f, b = x + d / std::sqrt (0.25f + 0.0813f * 0.0813f);
        return juce::Colour::fromFloatRGBA (x, x, b, 1.0f);
    };
    EXPECT_EQ (tracks_db::getKeyAlpha (key, key, 0.1f, 0.31f), 0.0f);
    EXPECT_EQ (tracks_db::getKeyAlpha (juce::Colour (0xff0000ff), juce::Colour (0xff00ff00), 0.1f, 0.31f), 1.0f);

    // Measured against the 8-bit chroma the formula gives for these colours.
    for (const auto [distance, alpha] : { std::pair { 0.05f, 0.0f }, std::pair { 0.205f, 0.5f }, std::pair { 0.4f, 1.0f } })
    {
        const auto c = awayBy (distance);
        EXPECT_NEAR (tracks_db::getKeyAlpha (c, key, 0.1f, 0.31f), alpha, 0.03f) << distance;
    }

    juce::Image picture (juce::Image::RGB, 3, 1, true);
    picture.setPixelAt (0, 0, awayBy (0.05f));
    picture.setPixelAt (1, 0, awayBy (0.205f));
    picture.setPixelAt (2, 0, awayBy (0.4f));
    popup->setPicture (picture);
    popup->enabledToggle.setToggleState (true, juce::sendNotificationSync);
    popup->hexLabel.setText ("808080", juce::sendNotificationSync);
    const auto& preview = popup->picker.getPreview();
    ASSERT_TRUE (preview.hasAlphaChannel());
    EXPECT_EQ (preview.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_NEAR (preview.getPixelAt (1, 0).getAlpha(), 128, 8);
    EXPECT_EQ (preview.getPixelAt (2, 0).getAlpha(), 255);
}

TEST_F (KeyerEditor, EscapePutsBackTheKeyerOfTheMomentThePopupOpened)
{
    popup->enabledToggle.setToggleState (true, juce::sendNotificationSync);
    popup->hexLabel.setText ("00ff00", juce::sendNotificationSync);
    popup->p1.setValue (0.2, juce::sendNotificationSync);
    const auto before = stored();
    popup->open ({ 100, 100, 50, 20 }, { 0, 0, 1920, 1080 });
    ASSERT_TRUE (popup->isOpen());

    popup->hexLabel.setText ("ff0000", juce::sendNotificationSync);
    popup->p2.setValue (0.9, juce::sendNotificationSync);
    EXPECT_NE (stored(), before) << "changes go to the value at once";

    EXPECT_TRUE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (popup->isOpen());
    EXPECT_EQ (stored(), before);
    EXPECT_EQ (popup->hexLabel.getText(), "00ff00");
}

TEST_F (KeyerEditor, NearTheBottomRightCornerThePopupOpensAboveAndEndsAtTheRightEdge)
{
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    using Popup = tracks_db::KeyerEditorComponent;
    EXPECT_EQ (Popup::placeNextTo ({ 100, 100, 50, 20 }, screen, 221, 150), juce::Point<int> (100, 120));
    EXPECT_EQ (Popup::placeNextTo ({ 1850, 1040, 60, 20 }, screen, 221, 150), juce::Point<int> (1920 - 221, 1040 - 150));

    popup->open ({ 1850, 1040, 60, 20 }, screen);
    EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (1699, 890, 221, 150));

    // Fine tune makes it taller and places it again.
    popup->fineTuneToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (popup->getBounds(), juce::Rectangle<int> (1699, 825, 221, 215));
    popup->close();
}

TEST_F (KeyerEditor, LeavingTheForegroundClosesThePopupAndCommits)
{
    bool foreground = true;
    popup->isForeground = [&] { return foreground; };
    popup->open ({ 100, 100, 50, 20 }, { 0, 0, 1920, 1080 });
    popup->timerCallback();
    EXPECT_TRUE (popup->isOpen());
    foreground = false;
    popup->timerCallback();
    EXPECT_FALSE (popup->isOpen());
}

} // namespace
