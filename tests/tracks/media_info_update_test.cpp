#include "support/GuiTest.h"

#include "core/StandInLog.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/list/Tracks.h"
#include "tracks/remote/RemoteImport.h"

#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

namespace
{

namespace ids = tracks::TrackPropertyIds;

using MediaInfoUpdate = zindo::test::GuiTest;

// Rows of video tracks (media type 1) with and without a resolution, and audio tracks; the
// probe fills the resolution, and the user cancels while the second video row is probed.
TEST_F (MediaInfoUpdate, ACancelRemovesExactlyTheVideoRowsNotProbedYet)
{
    core::Ref<tracks::Tracks> held (new tracks::Tracks (nullptr));
    auto& rows = *held;
    struct Made
    {
        const char* name;
        int mediaType;
        const char* resolution;
    };
    const Made made[] = { { "video 1", 1, "" }, { "audio 1", 2, "" }, { "video 2", 1, "" }, { "video known", 1, "1280x720" },
                          { "video 3", 1, "" }, { "audio 2", 2, "" }, { "video 4", 1, "" } };

    for (const auto& m : made)
    {
        remote_media::RemoteEntry entry;
        entry.internalId = juce::String ("remote-track://Files/id/") + m.name;
        entry.name = m.name;
        core::Ref<tracks::RemoteTrack> track (new tracks::RemoteTrack (&rows, entry));
        track->setValue (ids::mediaType, lube::Value (std::int32_t (m.mediaType)));
        track->setValue (ids::videoResolution, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String (m.resolution)));
        rows.addTrack (core::Ref<stuff::Row> (track.get()));
    }

    tracks::UpdateRowsFromMediaInfoProgressWindow* running = nullptr;
    juce::StringArray probed;
    tracks::setVideoPropertyProbe ([&] (tracks::Track& track)
    {
        probed.add (track.getValue (ids::name).toString());
        track.setValue (ids::videoResolution, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String ("640x360")));
        if (probed.size() == 2)
            running->cancel();
    });

    {
        tracks::UpdateRowsFromMediaInfoProgressWindow window ({}, core::Ref<stuff::Rows> (held.get()));
        running = &window;
        window.update();
        EXPECT_EQ (window.getRowsDone(), 2);
    }
    tracks::setVideoPropertyProbe ({});

    EXPECT_EQ (probed, juce::StringArray ({ "video 1", "video 2" }));
    juce::StringArray left;
    for (int i = 0; i < rows.getSize(); ++i)
        left.add (rows.getRow (i)->getValue (ids::name).toString());
    EXPECT_EQ (left.joinIntoString (","), "video 1,audio 1,video 2,video known,audio 2");
}

// Rows that need no reading (audio rows, video rows known already) open no window, however many
// there are (a drop of collection tracks into a list waited for one); a video row among them does.
TEST_F (MediaInfoUpdate, OnlyRowsToReadOpenTheWindow)
{
    core::Ref<tracks::Tracks> held (new tracks::Tracks (nullptr));
    auto add = [&] (const juce::String& name, int mediaType, const juce::String& resolution)
    {
        remote_media::RemoteEntry entry;
        entry.internalId = "remote-track://Files/id/" + name;
        entry.name = name;
        core::Ref<tracks::RemoteTrack> track (new tracks::RemoteTrack (held.get(), entry));
        track->setValue (ids::mediaType, lube::Value (std::int32_t (mediaType)));
        track->setValue (ids::videoResolution, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, resolution));
        held->addTrack (core::Ref<stuff::Row> (track.get()));
    };

    for (int i = 0; i < 20; ++i)
        add ("audio " + juce::String (i), 2, {});
    add ("video known", 1, "1280x720");

    int probes = 0;
    tracks::setVideoPropertyProbe ([&] (tracks::Track&) { ++probes; });
    const auto windowRuns = [] { return core::getStandInCalls().joinIntoString ("\n").contains ("rows, window"); };

    core::clearStandInCalls();
    {
        tracks::UpdateRowsFromMediaInfoProgressWindow window ({}, core::Ref<stuff::Rows> (held.get()));
        window.update();
        EXPECT_EQ (window.getRowsDone(), 0);
    }
    EXPECT_FALSE (windowRuns());
    EXPECT_EQ (probes, 0);

    add ("video new", 1, {});
    core::clearStandInCalls();
    {
        tracks::UpdateRowsFromMediaInfoProgressWindow window ({}, core::Ref<stuff::Rows> (held.get()));
        window.update();
        EXPECT_EQ (window.getRowsDone(), 1);
    }
    tracks::setVideoPropertyProbe ({});
    EXPECT_TRUE (windowRuns());
    EXPECT_EQ (probes, 1);
}

} // namespace
