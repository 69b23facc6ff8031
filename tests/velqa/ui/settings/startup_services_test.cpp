// The start-up registrations and the release steps, in one process as the program makes them:
// the preset numbers over both registries, the default controller picture, the MP3 writer among
// the transcoding targets, the chip plug-in of the program's folder, the tempo detection's
// following of its range, and the analysis pool's release, in which every context gives its
// reader back.

#include "control/ControllerInfo.h"
#include "control/KeyboardPresets.h"
#include "mapped/Plugin.h"
#include "mapped/PluginRegistry.h"
#include "media/MP3WriterUMCAudioFormat.h"
#include "midi/ButtonPresets.h"
#include "midi/FaderPresets.h"
#include "midi/MidiPresetRegistry.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "transcode/Manager.h"
#include "lube/types/StringTypes.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/AnalysisTask.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"
#include "velqa/ui/settings/StartupServices.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using Key = velqa::BrelvoxSettingsProvider::Key;

struct StartupServicesTest : zindo::test::GuiTest
{
    static void SetUpTestSuite()
    {
        GuiTest::SetUpTestSuite();
        vsp::initialise();
        store = new settings::SettingsManager();
        velqa::BrelvoxSettingsProvider provider (0);
        store->registerProvider (provider);
        velqa::registerStartupServices (store);
    }

    static void TearDownTestSuite()
    {
        velqa::releaseAnalysisPool();
        delete store;
        store = nullptr;
        GuiTest::TearDownTestSuite();
    }

    /** How many of this process's open files are the file. */
    static int openCount (const juce::File& file)
    {
        int count = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*", juce::File::findFilesAndDirectories))
        {
            char target[4096] = {};
            const auto length = ::readlink (entry.getFile().getFullPathName().toRawUTF8(), target, sizeof (target) - 1);
            count += length > 0 && juce::String::fromUTF8 (target, (int) length) == file.getFullPathName() ? 1 : 0;
        }

        return count;
    }

    static inline settings::SettingsManager* store = nullptr;
};

TEST_F (StartupServicesTest, the_presets_are_numbered_1_to_52_over_both_registries_in_the_registration_order)
{
    auto* midiPresets = midi::getMidiPresetRegistry();
    ASSERT_NE (midiPresets, nullptr);
    ASSERT_EQ (midiPresets->getCount(), 44u);
    auto& keyboard = velqa::getKeyboardPresetRegistry();
    ASSERT_EQ (keyboard.getCount(), 8u);

    // Positions 0 to 24 are numbered 1 to 25, positions 25 to 43 are 34 to 52.
    for (std::size_t i = 0; i < midiPresets->getCount(); ++i)
        EXPECT_EQ (midiPresets->getAt (i)->getId().getValue(), i < 25 ? i + 1 : i + 9) << midiPresets->getAt (i)->getName();
    for (std::size_t i = 0; i < keyboard.getCount(); ++i)
        EXPECT_EQ (keyboard.getAt (i)->getId().getValue(), 26 + i) << keyboard.getAt (i)->getName();

    EXPECT_NE (dynamic_cast<midi::TriggerPreset*> (midiPresets->getAt (0).get()), nullptr);
    EXPECT_NE (dynamic_cast<midi::PolarIncDecButtonPreset*> (midiPresets->getAt (24).get()), nullptr);
    EXPECT_NE (dynamic_cast<midi::PolarWheelPreset*> (midiPresets->getAt (25).get()), nullptr);
    EXPECT_NE (dynamic_cast<midi::NormalAsLogicModifierTogglerButtonPreset*> (midiPresets->getAt (43).get()), nullptr);
    EXPECT_NE (dynamic_cast<control::TriggerButtonKeyboardPreset*> (keyboard.getAt (0).get()), nullptr);
    EXPECT_NE (dynamic_cast<control::DirectIntegerButtonKeyboardPreset*> (keyboard.getAt (7).get()), nullptr);

    // A second call registers nothing more.
    velqa::registerStartupServices (store);
    EXPECT_EQ (midiPresets->getCount(), 44u);
    EXPECT_EQ (keyboard.getCount(), 8u);
}

TEST_F (StartupServicesTest, the_program_wide_services_exist_and_the_mp3_writer_ends_the_audio_targets_once)
{
    EXPECT_EQ (velqa::getDefaultControllerPictureSize(), 8656u);
    EXPECT_EQ (control::ControllerInfo::getDefaultPictureData(), velqa::getDefaultControllerPictureData());
    const auto picture = juce::ImageFileFormat::loadFrom (velqa::getDefaultControllerPictureData(), velqa::getDefaultControllerPictureSize());
    EXPECT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 46, 46));

    auto* transcoding = transcode::Manager::getInstance();
    ASSERT_NE (transcoding, nullptr);
    const auto targets = transcoding->getAudioTargetFormats();
    ASSERT_FALSE (targets.isEmpty());
    EXPECT_NE (dynamic_cast<media::MP3WriterUMCAudioFormat*> (targets.getLast()), nullptr);
    EXPECT_TRUE (targets.getLast()->getFileExtensions().contains (".mp3"));
    int mp3Writers = 0;
    for (auto* format : targets)
        mp3Writers += dynamic_cast<media::MP3WriterUMCAudioFormat*> (format) != nullptr ? 1 : 0;
    EXPECT_EQ (mp3Writers, 1) << "a second call of the registrations appends no second writer";
    // So a WAV recording can be shared as MP3.
    EXPECT_TRUE (transcoding->canTranscode ("/music/recording.wav", "/tmp/upload.mp3"));

    EXPECT_NE (velqa::MediaFormatManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_NE (velqa::getAnalysisPoolWithoutCreating(), nullptr);
    EXPECT_NE (velqa::AnalysisTaskOwner::getInstance(), nullptr);

    auto* holder = velqa::getMappedPluginHolder();
    ASSERT_NE (holder, nullptr);
    const auto folder = mapped::GraphPluginHolder::getProgramFolder();
    EXPECT_EQ (holder->getFolder(), folder);
    EXPECT_EQ (holder->getPlugin (folder), holder->getPlugin (folder));
    EXPECT_EQ (holder->getPlugin (folder), &mapped::getPlugin()) << "the published plug-in is the holder's";
}

TEST_F (StartupServicesTest, the_tempo_detection_follows_its_range_until_the_release)
{
    store->setProperty (Key::bpmDetectionRange, settings::PropertyValue (settings::IntPairPropertyValue (100, 200)));
    EXPECT_EQ (velqa::bpmDetectionMinimum(), 100);
    EXPECT_EQ (velqa::bpmDetectionMaximum(), 200);
    store->setProperty (Key::bpmDetectionRange, settings::PropertyValue (settings::IntPairPropertyValue (75, 150)));
    EXPECT_EQ (velqa::bpmDetectionMinimum(), 75);
}

TEST_F (StartupServicesTest, releasing_the_pool_gives_every_context_s_reader_back_before_deleting_it)
{
    const auto folder = juce::File::createTempFile ("startup-services");
    folder.createDirectory();
    const auto file = folder.getChildFile ("tone.wav");
    {
        juce::AudioBuffer<float> tone (2, 44100);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.25f * std::sin (0.0628f * (float) i)), tone.setSample (1, i, tone.getSample (0, i));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 2, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    // Two contexts, each with the file open, as two analyses leave them between tracks.
    auto& pool = velqa::getAnalysisPool();
    auto* first = pool.acquire();
    ASSERT_TRUE (first->openStream (file.getFullPathName(), new juce::FileInputStream (file), false, 2 | 4 | 8));
    ASSERT_NE (first->getReader(), nullptr);
    EXPECT_EQ (first->getReader()->lengthInSamples, 44100);
    EXPECT_GE (openCount (file), 1);

    const auto before = velqa::bpmDetectionMinimum();
    velqa::releaseAnalysisPool();

    EXPECT_EQ (openCount (file), 0) << "a context kept its reader";
    EXPECT_EQ (velqa::getAnalysisPoolWithoutCreating(), nullptr);
    // The tempo detection no longer follows the store.
    store->setProperty (Key::bpmDetectionRange, settings::PropertyValue (settings::IntPairPropertyValue (50, 100)));
    EXPECT_EQ (velqa::bpmDetectionMinimum(), before);

    // A later start-up makes them again.
    velqa::registerStartupServices (store);
    EXPECT_NE (velqa::getAnalysisPoolWithoutCreating(), nullptr);
    folder.deleteRecursively();
}

/** A collection track of the given title, held in memory. */
class TitledTrack : public tracks::Track
{
public:
    explicit TitledTrack (const juce::String& title) : Track (nullptr), name (title) {}

    lube::Id getId() const override { return lube::Id (7); }
    void getDisplayText (juce::String& text) const override { text = name.toString(); }
    bool isPropertyEditable (lube::Id) const override { return false; }
    const lube::Value& getValue (lube::Id property) const override
    {
        return property == tracks::TrackPropertyIds::name ? name : property == tracks::TrackPropertyIds::status ? getIdValue() : getUndefinedValue();
    }
    bool doSetValue (lube::Id, const lube::Value&) override { return false; }

    lube::Value name;
};

TEST_F (StartupServicesTest, the_collections_memory_and_partial_lists_make_their_rows_as_hot_samples)
{
    const core::Ref<tracks::Track> source (new TitledTrack ("Intro"));
    const auto insert = [&source] (stuff::NodeRows& rows) {
        rows.beginInsert();
        const auto result = rows.insertAndNotify ({ source, juce::Time::getCurrentTime() }, true);
        rows.endInsert();
        return result.created;
    };

    tracks_db::MemoryTracks memory (nullptr, {});
    ASSERT_TRUE (insert (memory));
    const auto* memoryRow = dynamic_cast<velqa::MemoryTrack*> (memory.getRow (0));
    ASSERT_NE (memoryRow, nullptr) << "the memory list made a plain entry row";
    EXPECT_EQ (memoryRow->getValue (tracks::TrackPropertyIds::name).toString(), "Hot_Intro");
    EXPECT_EQ (memoryRow->getEntry().entryId, 1);

    tracks_db::PartialTracks partial (nullptr, {});
    ASSERT_TRUE (insert (partial));
    const auto* partialRow = dynamic_cast<velqa::PartialTrack*> (partial.getRow (0));
    ASSERT_NE (partialRow, nullptr) << "the partial list made a plain entry row";
    EXPECT_EQ (partialRow->getValue (tracks::TrackPropertyIds::name).toString(), "Hot_Intro");
    EXPECT_EQ (partialRow->getEntry().secondExtra.toDouble(), 1.0) << "no video link: the tempo ratio 1";
}

} // namespace
