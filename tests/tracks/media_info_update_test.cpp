#include "support/GuiTest.h"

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

} // namespace
