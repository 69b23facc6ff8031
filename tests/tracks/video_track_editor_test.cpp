#include "GuiSession.h"

#include "tracks/VideoTrackEditor.h"
#include "tracks/VideoTrackLink.h"

#include "support/MessageLoop.h"
#include "lube/Style.h"
#include "lube/Value.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tracks;

namespace
{

const juce::String clip = writeVideoTrackMeta ("Night Drive", "Kilo", "/videos/night drive.mp4", 1, 0.25, 1.5);

int inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background = juce::Colours::white)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y) != background ? 1 : 0;
    return count;
}

juce::Image paintCell (const lube::Value& value, juce::Rectangle<int> cell, juce::Colour background = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, 64, 24, true);
    juce::Graphics g (image);
    g.fillAll (background);
    value.getType().paint (value.getData(), g, cell, lube::Style());
    return image;
}

juce::Image paintCell (const juce::String& link, juce::Rectangle<int> cell, juce::Colour background = juce::Colours::white)
{
    return paintCell (lube::Value (std::in_place_type<VideoTrackType>, link), cell, background);
}

TEST (VideoTrackCellTest, ANarrowCellShowsTheIconForALinkAndNothingWithout)
{
    // A 30 x 20 cell: the icon's square starts (29 - 20) / 2 = 4 pixels in.
    const juce::Rectangle<int> cell (10, 2, 30, 20);
    const auto linked = paintCell (clip, cell);
    EXPECT_GT (inkIn (linked, { 14, 2, 20, 20 }), 40);
    EXPECT_EQ (inkIn (linked, linked.getBounds()), inkIn (linked, { 14, 2, 20, 20 }));

    EXPECT_EQ (inkIn (paintCell (juce::String(), cell), { 0, 0, 64, 24 }), 0);

    // A wide cell writes the display text as a plain text value would.
    const juce::Rectangle<int> wide (0, 2, 64, 20);
    const auto text = paintCell (clip, wide, juce::Colours::black);
    EXPECT_GT (inkIn (text, text.getBounds(), juce::Colours::black), 0);
    const auto plain = paintCell (lube::Value (juce::String ("Kilo - Night Drive")), wide, juce::Colours::black);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ (text.getPixelAt (x, y), plain.getPixelAt (x, y)) << x << "," << y;
}

/** A video link field on the screen, at a chosen place. */
class VideoTrackEditorTest : public testing::Test
{
protected:
    struct Edits : lube::ValueEditorListener
    {
        void valueEdited (lube::ValueEditor*) override { ++count; }
        int count = 0;
    };

    void SetUp() override
    {
        host.setOpaque (true);
        host.addAndMakeVisible (editor);
        editor.addValueEditorListener (&edits);
        popup().setForegroundCheck ([this] { return foreground; });
        placeAt ({ 200, 200, 120, 20 });
    }

    void TearDown() override
    {
        editor.clearSubject();
        host.removeChildComponent (&editor);
    }

    void placeAt (juce::Rectangle<int> screenArea)
    {
        host.setBounds (screenArea);
        if (! host.isOnDesktop())
            host.addToDesktop (0);
        host.setVisible (true);
        editor.setBounds (host.getLocalBounds());
    }

    core::Ref<lube::Value> attach (const juce::String& link)
    {
        auto value = core::Ref<lube::Value> (new lube::Value (std::in_place_type<VideoTrackType>, link));
        EXPECT_TRUE (editor.setSubject (value.get()));
        return value;
    }

    /** Starts the edit and waits for the pop-up. */
    void openPopup()
    {
        editor.beginEdit();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return popup().isOpen(); }, 2000));
    }

    VideoTrackEditorComponent& popup() { return editor.getPopup(); }

    juce::Rectangle<int> workArea() const
    {
        return juce::Desktop::getInstance().getDisplays().getDisplayForPoint (host.getScreenBounds().getCentre())->userArea.toNearestInt();
    }

    juce::Component host;
    VideoTrackEditor editor;
    Edits edits;
    bool foreground = true;
};

TEST_F (VideoTrackEditorTest, TheFieldShowsTheLinkAndThePopupItsFields)
{
    const auto value = attach (clip);
    openPopup();

    EXPECT_EQ (popup().getBounds(), juce::Rectangle<int> (200, 220, 350, 107));
    EXPECT_TRUE (popup().isVisible());
    EXPECT_TRUE (popup().isOnDesktop());
    EXPECT_TRUE (popup().isAlwaysOnTop());
    EXPECT_EQ (popup().getTitleLabel().getText(), "Night Drive");
    EXPECT_EQ (popup().getArtistLabel().getText(), "Kilo");
    EXPECT_EQ (popup().getSyncModeList().getText(), "Beat");

    // The field draws "Kilo - Night Drive".
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds());
    int ink = 0;
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            ink += picture.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (ink, 50);

    popup().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (popup().isOpen());
    EXPECT_FALSE (popup().isVisible());
    EXPECT_EQ (edits.count, 1);
    EXPECT_EQ (readVideoTrackFields (value->getString()).syncMode, 1);

    // It stays closed until asked again.
    zindo::test::runMessageLoopFor (VideoTrackEditor::openDelayMs * 2);
    EXPECT_FALSE (popup().isOpen());
}

TEST_F (VideoTrackEditorTest, ThePopupHoldsItsControlsWhereTheyBelong)
{
    struct Child
    {
        const juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    const Child children[] = {
        { &popup().getLockButton(), { 20, 27, 18, 18 } },
        { &popup().getTitleLabel(), { 46, 21, 294, 16 } },
        { &popup().getArtistLabel(), { 46, 47, 294, 16 } },
        { &popup().getSyncModeList(), { 126, 73, 214, 16 } },
    };

    for (const auto& child : children)
    {
        EXPECT_EQ (child.component->getParentComponent(), &popup()) << child.component->getName();
        EXPECT_TRUE (child.component->isVisible()) << child.component->getName();
        EXPECT_EQ (child.component->getBounds(), child.bounds) << child.component->getName();
    }

    const auto* label = dynamic_cast<juce::Label*> (popup().getChildComponent (3));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "Sync mode:");
    EXPECT_EQ (label->getText(), "Sync Mode:");
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (10, 73, 96, 16));
    EXPECT_EQ (popup().getSyncModeList().getName(), "SnapMode");
    EXPECT_EQ (popup().getLockButton().getName(), "lock");
}

TEST_F (VideoTrackEditorTest, PressingTheFieldOpensThePopupOnTheCurrentLink)
{
    const auto value = attach (clip);
    popup().loadText ("/videos/stale.mp4");

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, now,
                                  { 5.0f, 5.0f }, now, 1, false);
    editor.mouseDown (press);

    EXPECT_TRUE (popup().isOpen());
    EXPECT_EQ (popup().getTitleLabel().getText(), "Night Drive");
    popup().close();
}

TEST_F (VideoTrackEditorTest, ChoosingASyncModeStoresItOnClose)
{
    const auto value = attach (clip);
    const auto before = value->getString();
    openPopup();

    // Other keys are consumed without closing.
    EXPECT_TRUE (popup().keyPressed (juce::KeyPress ('b')));
    EXPECT_TRUE (popup().isOpen());

    popup().getSyncModeList().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (value->getString(), before);

    popup().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    const auto fields = readVideoTrackFields (value->getString());
    EXPECT_EQ (fields.syncMode, 2);
    EXPECT_EQ (fields.path, "/videos/night drive.mp4");
    EXPECT_DOUBLE_EQ (fields.tempoRatio, 1.5);
    EXPECT_TRUE (value->isType<VideoTrackType>());
    EXPECT_EQ (edits.count, 1);
}

TEST_F (VideoTrackEditorTest, ALinkWithoutSyncModeLoadsWithNone)
{
    attach ("<videoTrack artist=\"\" title=\"Loop\" path=\"/v.mp4\"/>");
    EXPECT_EQ (popup().getSyncModeList().getText(), "None");
    EXPECT_EQ (popup().getTitleLabel().getText(), "Loop");

    attach (setVideoTrackSyncMode (clip, 3));
    EXPECT_EQ (popup().getSyncModeList().getText(), "Cycle");
}

TEST_F (VideoTrackEditorTest, LockRemovesTheLink)
{
    const auto value = attach (clip);
    openPopup();

    popup().getLockButton().triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! popup().isOpen(); }, 2000));
    EXPECT_EQ (value->getString(), "");
    EXPECT_TRUE (value->isType<VideoTrackType>());
    EXPECT_EQ (edits.count, 1);
}

TEST_F (VideoTrackEditorTest, AnEmptyLinkIsStoredBackWithoutAPopup)
{
    const auto value = attach ({});
    editor.beginEdit();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return edits.count > 0; }, 2000));
    EXPECT_FALSE (popup().isVisible());
    EXPECT_FALSE (popup().isOpen());
    EXPECT_EQ (value->getString(), "");
}

TEST_F (VideoTrackEditorTest, ThePopupStaysOnTheScreenNearItsEdges)
{
    attach (clip);
    const auto work = workArea();

    placeAt ({ work.getRight() - 100, 300, 100, 20 });
    openPopup();
    EXPECT_EQ (popup().getScreenBounds(), juce::Rectangle<int> (work.getRight() - 350, 320, 350, 107));
    popup().close();

    placeAt ({ 300, work.getBottom() - 30, 100, 20 });
    openPopup();
    EXPECT_EQ (popup().getScreenBounds(), juce::Rectangle<int> (300, work.getBottom() - 30 - 107, 350, 107));
    popup().close();
    EXPECT_EQ (edits.count, 2);
}

TEST_F (VideoTrackEditorTest, LosingTheForegroundOrItsPlaceClosesAndCommits)
{
    const auto value = attach (clip);
    openPopup();
    popup().getSyncModeList().setSelectedId (2, juce::sendNotificationSync);

    foreground = false;
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! popup().isOpen(); }, 1000));
    EXPECT_EQ (edits.count, 1);
    EXPECT_EQ (readVideoTrackFields (value->getString()).syncMode, 1);

    // The table taking the field away closes the pop-up too.
    foreground = true;
    openPopup();
    host.removeChildComponent (&editor);
    EXPECT_FALSE (popup().isOpen());
    EXPECT_EQ (edits.count, 2);
}

} // namespace
