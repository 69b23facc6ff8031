// A browser row's context menu as a DJ uses it while the program is busy: a folder of tracks
// dropped from a file manager onto the list is imported and analysed; meanwhile one row's
// "Load in Player A", picked once, loads that row on deck A.

#include "RunningProgram.h"
#include "XdndSource.h"

#include "support/Signals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace
{

using namespace zindo::test;

class ContextMenuRoad : public RunningProgram
{
protected:
    /** A 10 s mono tone in the folder, "<name>.wav"; true when written. */
    static bool writeTone (const juce::File& folder, const juce::String& name, double frequency)
    {
        constexpr double rate = 44100.0;
        const int count = (int) (10.0 * rate);
        const auto sine = makeSine (frequency, rate, count, 0.5);
        juce::AudioBuffer<float> buffer (1, count);
        buffer.copyFrom (0, 0, sine.data(), count);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (folder.getChildFile (name + ".wav")), rate, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, count);
    }

    /** The title and place of the browser's first shown row, when one shows. */
    std::optional<std::pair<juce::String, Place>> firstRow() const
    {
        const auto rows = lastBlockLines ("browserTrackRow\t");

        if (rows.isEmpty())
            return std::nullopt;

        // "browserTrackRow<TAB>row<TAB>x y w h<TAB>column=text…"
        const auto fields = juce::StringArray::fromTokens (rows[0], "\t", {});

        for (const auto& field : fields)
            if (field.startsWith ("Title=") && fields.size() > 3)
                return std::pair { field.fromFirstOccurrenceOf ("=", false, false).trim(), placeOf (fields[2]) };

        return std::nullopt;
    }
};

TEST_F (ContextMenuRoad, LoadInPlayerAPickedOnceWhileAFolderImportsLoadsTheRowOnDeckA)
{
    const auto crate = home.getChildFile ("crate");
    ASSERT_TRUE (crate.createDirectory());
    for (int n = 1; n <= 40; ++n)
        ASSERT_TRUE (writeTone (crate, "track" + juce::String (n).paddedLeft ('0', 2), 200.0 + n * 10.0));

    startProgram (ZINDO_EXECUTABLE);
    ASSERT_TRUE (waitForWindow ({ "centerCollectionZone", "deckDropZoneA" })) << output();
    ASSERT_TRUE (waitFor ([&] { return traced ("Application initialisation done.") > 0; }, 60));
    {
        XdndSource fileManager;
        ASSERT_TRUE (fileManager.isOpen());
        const auto list = readPlaces()["centerCollectionZone"];
        ASSERT_TRUE (fileManager.drop ({ crate.getFullPathName().toStdString() }, list.centreX(), list.centreY()));
    }

    // The first rows show while the rest of the folder is still being imported and analysed.
    ASSERT_TRUE (waitFor ([&] { return firstRow().has_value(); }, 60)) << "the browser lists no track";
    const auto [title, place] = *firstRow();
    ASSERT_TRUE (runTool ({ "xdotool", "mousemove", juce::String (place.centreX()), juce::String (place.centreY()) }));
    juce::Thread::sleep (300);
    ASSERT_TRUE (runTool ({ "xdotool", "click", "3" }));
    ASSERT_TRUE (waitFor ([&] { return readMenuItems().count ("Load in Player A") > 0; }, 30)) << "no row menu";
    const auto item = readMenuItems()["Load in Player A"];
    const auto picked = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (click (item));

    EXPECT_TRUE (waitFor ([&] { return latest ("fam(Player)[0x1].TrackTitle") == title && latest ("fam(Player)[0x1].Loaded") == "true"; }, 60))
        << "deck A: " << latest ("fam(Player)[0x1].TrackTitle") << " " << latest ("fam(Player)[0x1].Loaded");
    std::cout << "deck A loaded " << (juce::Time::getMillisecondCounter() - picked) << " ms after the pick (load "
              << juce::File ("/proc/loadavg").loadFileAsString().trim() << ")\n";
}

} // namespace
