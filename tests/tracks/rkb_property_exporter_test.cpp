#include "tracks/FileTrack.h"
#include "tracks/RkbPropertyExporter.h"

#include <gtest/gtest.h>

namespace
{

juce::String first (const core::Ref<tracks::Track>&) { return "first"; }
juce::String second (const core::Ref<tracks::Track>&) { return "second"; }

TEST (RkbPropertyExporter, OneCallbackPerAttributeReplacedOrRemoved)
{
    tracks::RkbPropertyExporter::deleteInstance();
    auto* exporter = &tracks::RkbPropertyExporter::getInstance();
    EXPECT_EQ (&tracks::RkbPropertyExporter::getInstance(), exporter) << "one for the program";

    core::Ref<tracks::Track> track (new tracks::FileTrack (nullptr, juce::File ("/no/such/track.mp3")));
    exporter->registerProperty (tracks::RkbPropertyExporter::colour, first);
    EXPECT_EQ (exporter->exportProperty (32, track), "first");
    EXPECT_EQ (exporter->exportProperty (10, track), "") << "nothing registered";

    exporter->registerProperty (32, second);
    EXPECT_EQ (exporter->exportProperty (32, track), "second");
    EXPECT_EQ (exporter->exportProperty (32, nullptr), "") << "no track, no text";

    exporter->registerProperty (32, nullptr);
    EXPECT_FALSE (exporter->hasProperty (32));
    tracks::RkbPropertyExporter::deleteInstance();
}

} // namespace
