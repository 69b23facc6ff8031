// The deck's track caption: its lines, the deck's string controls it has published, and tag
// edits heard on any thread.

#include "control/ControlCenter.h"
#include "support/MessageLoop.h"
#include "support/TestTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/core/audio/DeviceMapper.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/InfoDisplay.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{

struct Texts : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override
    {
        latest[state.getAddress().getControl()] = state.getValue().getText();
        ++count;
    }
    std::map<int, juce::String> latest;
    int count = 0;
};

struct Caption : ::testing::Test
{
    Caption()
    {
        mapper.addDevice (&view, 1, 1);
        centre.setHead (&mapper);
        centre.registerControls (view);
        centre.addStateChangeListener (&texts);
        caption.setDeckView (&view);
        caption.setBounds (0, 0, 200, 44);
    }

    ~Caption() override
    {
        centre.removeStateChangeListener (&texts);
        centre.setHead (nullptr);
    }

    core::Ref<zindo::test::TestTrack> track (const juce::String& title, const juce::String& artist)
    {
        core::Ref<zindo::test::TestTrack> t (new zindo::test::TestTrack (7));
        t->setValue (tracks::TrackPropertyIds::name, lube::Value (title));
        t->setValue (tracks::TrackPropertyIds::artist, lube::Value (artist));
        return t;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    control::ControlCenter centre;
    velqa::DeviceMapper mapper;
    velqa::Player deck { 0 };
    velqa::PlayerComponent view { deck, 1 };
    Texts texts;
    velqa::InfoDisplay caption { juce::Colours::white, true };
};

TEST_F (Caption, ATitlelessTrackPublishesABlankFriendlyNameAndAnEmptyTitle)
{
    const auto texts0 = velqa::InfoDisplay::textsOf (track ("", "Someone").get());
    EXPECT_EQ (texts0.friendlyName, " ");
    EXPECT_EQ (texts0.title, "");
    EXPECT_EQ (texts0.artist, "Someone");

    const auto full = velqa::InfoDisplay::textsOf (track ("Intro", "Band").get());
    EXPECT_EQ (full.friendlyName, "Intro");
    EXPECT_EQ (full.title, "Intro");
    EXPECT_EQ (full.artist, "Band");

    const auto none = velqa::InfoDisplay::textsOf (nullptr);
    EXPECT_TRUE (none.friendlyName.isEmpty() && none.artist.isEmpty() && none.title.isEmpty());
}

TEST_F (Caption, TheLinesAndTheDecksControlsFollowTheTrackAndItsTags)
{
    auto loaded = track ("Intro", "Band");
    caption.showTrack (loaded);
    EXPECT_EQ (caption.getTitleLine().getText(), "Intro");
    EXPECT_EQ (caption.getArtistLine().getText(), "Band");
    EXPECT_EQ (caption.getTitleLine().getJustification(), juce::Justification::topRight) << "deck A's side";
    EXPECT_EQ (texts.latest[113], "Intro");
    EXPECT_EQ (texts.latest[114], "Band");
    EXPECT_EQ (texts.latest[115], "Intro");

    // An edit of the artist in the collection shows without a new load.
    loaded->setValue (tracks::TrackPropertyIds::artist, lube::Value (juce::String ("Other Band")));
    EXPECT_EQ (caption.getArtistLine().getText(), "Other Band");
    EXPECT_EQ (texts.latest[114], "Other Band");

    // Heard on another thread, the edit waits for the message thread.
    const int published = texts.count;
    std::thread tagger ([&] { loaded->setValue (tracks::TrackPropertyIds::name, lube::Value (juce::String ("Outro"))); });
    tagger.join();
    EXPECT_EQ (texts.count, published) << "nothing published off the message thread";
    EXPECT_EQ (caption.getTitleLine().getText(), "Intro");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([this] { return caption.getTitleLine().getText() == "Outro"; }, 2000));
    EXPECT_EQ (texts.latest[115], "Outro");

    // Unloaded: both lines empty, the first centred, three empty texts.
    caption.showTrack (nullptr);
    EXPECT_EQ (caption.getTitleLine().getText(), "");
    EXPECT_EQ (caption.getArtistLine().getText(), "");
    EXPECT_EQ (caption.getTitleLine().getJustification(), juce::Justification::centred);
    EXPECT_EQ (texts.latest[113], "");
    EXPECT_EQ (texts.latest[114], "");
    EXPECT_EQ (texts.latest[115], "");

    // The old track's edits no longer reach the caption.
    const int afterUnload = texts.count;
    loaded->setValue (tracks::TrackPropertyIds::artist, lube::Value (juce::String ("Third")));
    EXPECT_EQ (texts.count, afterUnload);
}

TEST_F (Caption, TitlesAndArtistsAreDrawnWithTheirDescenders)
{
    caption.setSize (236, 44);
    caption.showTrack (track ("Night groove", "Young gypsy"));

    for (const auto* line : { &caption.getTitleLine(), &caption.getArtistLine() })
    {
        auto& shown = const_cast<velqa::ScrollingTextDisplay&> (*line);
        const auto picture = shown.createComponentSnapshot (shown.getLocalBounds(), false);
        int lowestInk = -1;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (picture.getPixelAt (x, y).getAlpha() > 0 && picture.getPixelAt (x, y).getBrightness() > 0.5f)
                    lowestInk = y;

        ASSERT_GE (lowestInk, 0) << line->getText() << " shows nothing";
        EXPECT_LT (lowestInk, picture.getHeight() - 1) << line->getText() << ": its descenders are cut at the line's bottom";
    }
}

} // namespace
