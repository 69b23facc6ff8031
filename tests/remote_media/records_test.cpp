#include "remote_media/UploadDetails.h"
#include "remote_media/UploadResult.h"

#include <gtest/gtest.h>

TEST (UploadRecords, StartAsNotDoneAndEmptyAndCopyEveryField)
{
    const remote_media::UploadResult fresh;
    EXPECT_EQ (fresh.error, 1);
    for (const auto* text : { &fresh.message, &fresh.code, &fresh.id, &fresh.extra, &fresh.thumbnailUrl })
        EXPECT_TRUE (text->isEmpty());
    EXPECT_EQ (fresh.links.size(), 0);

    remote_media::UploadResult done;
    done.error = 0;
    done.id = "42";
    done.links.set ("Track page", "https://example.invalid/42");
    const auto copy = done;
    EXPECT_EQ (copy.error, 0);
    EXPECT_EQ (copy.id, "42");
    // Labels are looked up ignoring case.
    EXPECT_EQ (copy.links["track PAGE"], "https://example.invalid/42");

    const remote_media::UploadDetails none;
    EXPECT_TRUE (none.makeSections().isEmpty());
    EXPECT_EQ (none.maxTags, -1);
    EXPECT_EQ (none.useDefaultArtwork, 0);

    remote_media::UploadDetails mix;
    mix.trackList.add ({ "Kilo", "Deep", 0, {} });
    mix.trackList.add ({ "", "Solo", 95250, juce::Image (juce::Image::RGB, 2, 2, true) });
    const auto sections = mix.makeSections();
    ASSERT_EQ (sections.size(), 2);
    EXPECT_EQ (sections[0].artist, "Kilo");
    EXPECT_EQ (sections[1].startMs, 95250);
    EXPECT_TRUE (sections[1].artwork.isValid());
}
