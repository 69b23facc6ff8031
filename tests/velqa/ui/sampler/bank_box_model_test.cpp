// The sampler's bank model over a real collection file: the list it shows, banks loaded into
// the pads, the save button's script as the pads change, saving and cancelling, and banks
// changed or deleted in the collection.

#include "support/MediaSettingsProvider.h"
#include "../../../tracks-db/CollectionFixture.h"

#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "stuff/ExportRowsCommand.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "tracks-db/SampleTracks.h"
#include "tracks/CreateSampleBankCommand.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/player/PartialTrack.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/BankBoxModel.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

using velqa::BankBoxModel;

struct HotStartModes : velqa::BankBoxModelListener
{
    void bankNotice (int mode) override { modes.push_back (mode); }
    std::vector<int> modes;
};

// Twelve collection tracks, 1 to 8 with files on disk and 9 to 12 without; the first sampler's
// eight pads, filled and emptied in place (no audio engine runs here).
struct BankBoxes : collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
    BankBoxes()
    {
        juce::StringArray seed;
        for (int id = 1; id <= 12; ++id)
        {
            auto media = folder.file (juce::String (id) + ".wav");
            if (id <= 8)
                media.replaceWithText ("RIFF");
            seed.add ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '"
                      + media.getFullPathName() + "', 60.0)");
        }
        open (seed);

        for (int i = 0; i < 8; ++i)
        {
            players.push_back (std::make_unique<velqa::SamplePlayer> (0, i));
            pads.push_back (players.back().get());
        }

        BankBoxModel::showLoadingError = [this] (const juce::String& title, const juce::String& text) { boxes.add (title + " / " + text); };
        model = std::make_unique<BankBoxModel> (selector, &save, 16, &modes, pads);
        model->setPadActions ({ [] (velqa::SamplePlayer& pad, const core::Ref<tracks::Track>& t) {
                                   pad.replaceLoadedTrack (t);
                                   return true;
                               },
                                [] (velqa::SamplePlayer& pad) { pad.replaceLoadedTrack (nullptr); } });
        model->setCollection (collection);
    }

    ~BankBoxes() override
    {
        model.reset();
        for (auto& p : players)
            p->replaceLoadedTrack (nullptr);
        BankBoxModel::showLoadingError = nullptr;
    }

    core::Ref<stuff::Node> banks() const { return collection->getRootNode()->getChild ("SampleBanks"); }

    // A bank holding the tracks given, each on the pad given.
    core::Ref<stuff::Node> makeBank (const juce::String& name, std::initializer_list<std::pair<int, int>> trackOnPad = {})
    {
        stuff::ChildRequest request;
        request.name = name;
        auto node = banks()->createChild (request);
        EXPECT_NE (node, nullptr);
        auto& rows = bankRows (node);
        for (const auto& [id, pad] : trackOnPad)
        {
            EXPECT_TRUE (insert (rows, track (id)));
            auto* entry = rows.getRow (rows.getSize() - 1);
            EXPECT_TRUE (entry->setValue (lube::Id (BankBoxModel::padIndexProperty), lube::Value (pad)));
        }
        return node;
    }

    static tracks_db::SampleTracks& bankRows (const core::Ref<stuff::Node>& node)
    {
        return dynamic_cast<tracks_db::SampleTracks&> (*node->getRows());
    }

    static int idOf (const core::Ref<stuff::Node>& node) { return static_cast<int> (node->getId().getValue()); }

    // Each pad's collection track id, 0 for an empty pad.
    juce::String padTracks() const
    {
        juce::StringArray out;
        for (auto* pad : pads)
        {
            auto* t = pad->getLoadedTrack().get();
            auto* source = t != nullptr && t->getSourceTrack() != nullptr ? t->getSourceTrack() : t;
            out.add (juce::String (source != nullptr ? (int) source->getId().getValue() : 0));
        }
        return out.joinIntoString (" ");
    }

    juce::StringArray itemTexts() const
    {
        juce::StringArray texts;
        for (const auto& item : selector.getItems())
        {
            if (! item->isSeparator())
                texts.add (item->text);
            for (const auto& sub : item->subItems)
                if (! sub->isSeparator())
                    texts.add (sub->text);
        }
        return texts;
    }

    juce::String selectedText() const
    {
        auto* item = selector.findItem (selector.getSelectedId());
        return item != nullptr ? item->text : juce::String();
    }

    juce::StringArray scripts() const { return maquillage::LayoutManager::getInstance()->getExecutedScripts(); }

    // The selector tells its listeners asynchronously: the choice is made once the model has it.
    void choose (int id)
    {
        selector.setSelectedId (id);
        const int wanted = id == BankBoxModel::cancelChangesId ? model->getCurrentBankId() : id;
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return model->getCurrentBankId() == wanted && ! model->hasUnsavedChanges(); }, 5000));
        zindo::test::runMessageLoopFor (20);
    }

    void userEmpties (int position)
    {
        pads[(size_t) position]->replaceLoadedTrack (nullptr);
        pads[(size_t) position]->forward (velqa::SamplePlayer::Kind::sampleChanged);
    }

    maquillage::StylableImageButtonComponent selector;
    juce::TextButton save;
    HotStartModes modes;
    std::vector<std::unique_ptr<velqa::SamplePlayer>> players;
    std::vector<velqa::SamplePlayer*> pads;
    std::unique_ptr<BankBoxModel> model;
    juce::StringArray boxes;
};

TEST_F (BankBoxes, TheListHoldsTheNewBankItemsThenTheBanksNumberedInNameOrder)
{
    for (int i = 12; i >= 1; --i)
        makeBank ("Bank " + juce::String (i).paddedLeft ('0', 2));
    model->rebuildList (false);

    const auto texts = itemTexts();
    ASSERT_EQ (texts.size(), 4 + 12) << texts.joinIntoString ("|");
    EXPECT_EQ (texts.joinIntoString ("|").upToFirstOccurrenceOf ("|01 - ", false, false),
               "New Sample Bank|New Hot Bank|New Hot Slicing Bank|New Hot Chromatic Bank");
    EXPECT_EQ (texts[4], "01 - Bank 01");
    EXPECT_EQ (texts[12], "09 - Bank 09");
    EXPECT_EQ (texts[13], "10 - Bank 10");
    EXPECT_EQ (texts[15], "12 - Bank 12");
    ASSERT_NE (selector.findItem (BankBoxModel::newHotChromaticBankId), nullptr);
    EXPECT_EQ (selector.findItem (BankBoxModel::newHotChromaticBankId)->parentId, BankBoxModel::newHotBankMenuId);
    EXPECT_EQ (selector.getSelectedId(), BankBoxModel::newSampleBankId);
    EXPECT_FALSE (selector.hasItem (BankBoxModel::cancelChangesId)) << "nothing to cancel";

    // A bank added in the collection shows at once.
    makeBank ("aaa");
    EXPECT_TRUE (itemTexts().contains ("01 - aaa"));
}

TEST_F (BankBoxes, LoadingABankFillsItsPadsAndEmptiesTheOthers)
{
    for (int i = 0; i < 8; ++i)
        pads[(size_t) i]->replaceLoadedTrack (track (8 - i));

    auto bank = makeBank ("Drums", { { 1, 1 }, { 2, 3 }, { 3, 8 } });
    choose (idOf (bank));

    EXPECT_EQ (padTracks(), "1 0 2 0 0 0 0 3");
    EXPECT_EQ (model->getCurrentBankId(), idOf (bank));
    EXPECT_EQ (selectedText(), "01 - Drums");
    EXPECT_TRUE (boxes.isEmpty());
    EXPECT_FALSE (model->hasUnsavedChanges());
    EXPECT_EQ (scripts()[scripts().size() - 1], "toggleSaveButton(1,0)");
}

// The collection tree marks the banks the samplers hold: bit 1 the first sampler, bit 2 the second.
TEST_F (BankBoxes, TheBankNodeTellsWhichSamplersHoldIt)
{
    auto drums = makeBank ("Drums", { { 1, 1 } });
    auto bass = makeBank ("Bass", { { 2, 1 } });
    HotStartModes otherModes;
    std::vector<std::unique_ptr<velqa::SamplePlayer>> otherPlayers;
    std::vector<velqa::SamplePlayer*> otherPads;
    for (int i = 0; i < 8; ++i)
    {
        otherPlayers.push_back (std::make_unique<velqa::SamplePlayer> (1, i));
        otherPads.push_back (otherPlayers.back().get());
    }
    maquillage::StylableImageButtonComponent otherSelector;
    BankBoxModel second (otherSelector, nullptr, 32, &otherModes, otherPads);
    second.setPadActions ({ [] (velqa::SamplePlayer& pad, const core::Ref<tracks::Track>& t) { pad.replaceLoadedTrack (t); return true; },
                            [] (velqa::SamplePlayer& pad) { pad.replaceLoadedTrack (nullptr); } });
    second.setCollection (collection);

    choose (idOf (drums));
    EXPECT_EQ (BankBoxModel::getHolders (*drums), 1);
    EXPECT_EQ (drums->getMarks().joinIntoString (" "), "S1") << "what the collection tree draws";
    second.loadBank (idOf (drums));
    EXPECT_EQ (BankBoxModel::getHolders (*drums), 3);
    EXPECT_EQ (drums->getMarks().joinIntoString (" "), "S1 S2");
    EXPECT_TRUE (bass->getMarks().isEmpty());

    choose (idOf (bass));
    EXPECT_EQ (BankBoxModel::getHolders (*drums), 2) << "the first sampler left it";
    EXPECT_EQ (BankBoxModel::getHolders (*bass), 1);

    choose (BankBoxModel::newSampleBankId);
    EXPECT_EQ (BankBoxModel::getHolders (*bass), 0);
    second.loadBank (BankBoxModel::newSampleBankId);
    EXPECT_EQ (BankBoxModel::getHolders (*drums), 0);
    EXPECT_TRUE (drums->getMarks().isEmpty());

    for (auto& p : otherPlayers)
        p->replaceLoadedTrack (nullptr);
}

TEST_F (BankBoxes, MissingFilesShowOneBoxAndLeaveTheirPadsEmpty)
{
    auto bank = makeBank ("Gone", { { 9, 1 }, { 2, 2 }, { 10, 3 } });
    choose (idOf (bank));

    EXPECT_EQ (padTracks(), "0 2 0 0 0 0 0 0");
    EXPECT_EQ (boxes.joinIntoString ("|"), "Loading Error / Sample(s) not found.");
}

TEST_F (BankBoxes, EmptyingAPadTheBankFillsMarksTheBankModifiedAndCancelReloadsIt)
{
    auto bank = makeBank ("Drums", { { 1, 1 }, { 2, 2 } });
    choose (idOf (bank));
    const auto before = scripts().size();

    userEmpties (1);
    EXPECT_TRUE (model->hasUnsavedChanges());
    EXPECT_EQ (scripts()[before], "toggleSaveButton(1,1)");
    EXPECT_EQ (selectedText(), "01 - Drums *");
    ASSERT_TRUE (selector.hasItem (BankBoxModel::cancelChangesId));
    EXPECT_EQ (itemTexts()[0], "Cancel changes");

    // Cancel changes: the bank comes back as stored.
    choose (BankBoxModel::cancelChangesId);
    EXPECT_EQ (padTracks(), "1 2 0 0 0 0 0 0");
    EXPECT_FALSE (model->hasUnsavedChanges());
    EXPECT_EQ (scripts()[scripts().size() - 1], "toggleSaveButton(1,0)");
    EXPECT_EQ (selectedText(), "01 - Drums");
    EXPECT_FALSE (selector.hasItem (BankBoxModel::cancelChangesId));
}

TEST_F (BankBoxes, APadWhoseRowWasDeletedIsEmptiedWithoutMarkingTheBank)
{
    auto bank = makeBank ("Drums", { { 1, 1 }, { 2, 2 } });
    choose (idOf (bank));
    auto& rows = bankRows (bank);
    const auto before = scripts().size();

    ASSERT_TRUE (rows.removeAndNotify ({ rows.findEntryOnPad (2), {} }, true));
    EXPECT_EQ (padTracks(), "1 0 0 0 0 0 0 0");
    userEmpties (1);
    EXPECT_FALSE (model->hasUnsavedChanges());
    for (int i = before; i < scripts().size(); ++i)
        EXPECT_NE (scripts()[i], "toggleSaveButton(1,1)") << i;
    EXPECT_EQ (selectedText(), "01 - Drums");
}

TEST_F (BankBoxes, RowChangesInTheCollectionReachThePads)
{
    auto bank = makeBank ("Drums", { { 1, 1 }, { 2, 2 } });
    choose (idOf (bank));
    auto& rows = bankRows (bank);

    // Moved to pad 5: the sample follows.
    ASSERT_TRUE (rows.findEntryOnPad (2)->setValue (lube::Id (BankBoxModel::padIndexProperty), lube::Value (5)));
    EXPECT_EQ (padTracks(), "1 0 0 0 2 0 0 0");
    ASSERT_TRUE (rows.findEntryOnPad (1)->setValue (lube::Id (BankBoxModel::playbackModeProperty), lube::Value (2)));
    EXPECT_EQ (pads[0]->getPlaybackMode(), 2);
    EXPECT_FALSE (model->hasUnsavedChanges()) << "a change the bank made is no change to save";
}

TEST_F (BankBoxes, SavingANewHotChromaticBankCreatesItAndSelectsIt)
{
    choose (BankBoxModel::newHotChromaticBankId);
    ASSERT_FALSE (modes.modes.empty());
    EXPECT_EQ (modes.modes.back(), 5);

    pads[0]->replaceLoadedTrack (track (4));
    pads[2]->replaceLoadedTrack (track (6));
    pads[2]->forward (velqa::SamplePlayer::Kind::sampleChanged);
    EXPECT_TRUE (model->hasUnsavedChanges());
    EXPECT_EQ (selectedText(), "New Hot Chromatic Bank *");

    save.triggerClick();
    zindo::test::runMessageLoopFor (50);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return banks()->getChild ("New Hot Chromatic Bank") != nullptr; }, 5000));

    auto bank = banks()->getChild ("New Hot Chromatic Bank");
    EXPECT_EQ (selector.getSelectedId(), idOf (bank));
    EXPECT_EQ (selectedText(), "01 - New Hot Chromatic Bank");
    EXPECT_EQ (modes.modes.back(), 0);
    EXPECT_FALSE (model->hasUnsavedChanges());

    auto& rows = bankRows (bank);
    ASSERT_NE (rows.findEntryOnPad (1), nullptr);
    ASSERT_NE (rows.findEntryOnPad (3), nullptr);
    EXPECT_EQ (rows.findEntryOnPad (2), nullptr);
    EXPECT_EQ (rows.findEntryOnPad (3)->getSourceTrack()->getId().getValue(), 6u);
    EXPECT_EQ (pads[2]->getLoadedTrack().get(), rows.findEntryOnPad (3)) << "the pad holds the bank's row now";
    EXPECT_EQ (sql ("SELECT name FROM SampleBanks").joinIntoString ("|"), "New Hot Chromatic Bank");
}

/** Ten seconds of a 440 Hz sine at 44.1 kHz, as a deck's reader. */
class SineReader : public juce::AudioFormatReader
{
public:
    SineReader() : juce::AudioFormatReader (nullptr, "WAV file")
    {
        sampleRate = 44100.0;
        lengthInSamples = 441000;
        numChannels = 2;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }
    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                    reinterpret_cast<float*> (destinations[c] + offset)[i] =
                        0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 440.0 * static_cast<double> (start + i) / 44100.0));
        return true;
    }
};

// A sample recorded in memory, or a part of a track, has no file of its own yet: saving the bank
// writes it first, and the bank holds the collection row of that file, not the whole track.
TEST_F (BankBoxes, SavingABankWritesASampleWithoutAFileToItsOwnFileFirst)
{
    vsp::initialise();
    settings::SettingsManager store;
    zindo::test::MediaSettingsProvider provider;
    store.registerProvider (provider);
    const auto samples = folder.file ("User Samples");
    store.setProperty (velqa::MediaSettings::userSamplesDirectory, settings::PropertyValue (samples.getFullPathName()));
    auto* manager = velqa::MediaFormatManager::getInstance();
    manager->followSettings (store);
    // The collection files what is exported into it; collection track 5 stands for the new file's row.
    stuff::ExportRowsCommand::registerTarget (velqa::getCollectionExportUri(),
                                              [this] (stuff::Row&) { return core::Ref<stuff::Row> (track (5).get()); });

    // Two seconds of a deck, copied into memory.
    const auto recorded = [&]
    {
        core::Ref<velqa::MemoryTrack> memory (new velqa::MemoryTrack (track (1).get()));
        auto* deck = new velqa::ExtendedStreamedAudioFormatReader (new SineReader());
        auto* sample = manager->createSampleMemory (deck, 88200, 88200, 44100.0, 0.0);
        EXPECT_NE (sample, nullptr);
        auto& copy = dynamic_cast<velqa::SampleMemoryReadWriterFromReader&> (sample->getSampleMemory());
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! copy.holdsSource(); }, 10000));
        memory->setSampleMemory (sample, 2000.0, 2000.0, 1.0);
        manager->releaseReader (sample);
        manager->releaseReader (deck);
        return core::Ref<tracks::Track> (memory.get());
    };
    const struct
    {
        const char* kind;
        const char* pattern;
        std::function<core::Ref<tracks::Track>()> make;
    } cases[] = {
        { "recorded in memory", "*.wav", recorded },
        { "part of a track", "*.zindomedia",
          [this]
          {
              core::Ref<velqa::PartialTrack> p (new velqa::PartialTrack (track (1).get(), 1));
              p->setRange (1000.0, 2000.0, 120.0);
              return core::Ref<tracks::Track> (p.get());
          } },
    };

    for (const auto& c : cases)
    {
        auto bank = makeBank (juce::String ("Bank of a sample ") + c.kind);
        choose (idOf (bank));
        const auto sample = c.make();
        ASSERT_NE (sample, nullptr) << c.kind;
        pads[0]->replaceLoadedTrack (sample);
        pads[0]->forward (velqa::SamplePlayer::Kind::sampleChanged);
        ASSERT_TRUE (model->hasUnsavedChanges()) << c.kind;

        save.triggerClick();
        auto& rows = bankRows (bank);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return rows.findEntryOnPad (1) != nullptr; }, 5000)) << c.kind;
        EXPECT_EQ (samples.findChildFiles (juce::File::findFiles, false, c.pattern).size(), 1) << c.kind;
        ASSERT_NE (rows.findEntryOnPad (1), nullptr) << c.kind;
        EXPECT_EQ (rows.findEntryOnPad (1)->getSourceTrack()->getId().getValue(), 5u) << c.kind;
        pads[0]->replaceLoadedTrack (nullptr);
    }

    stuff::ExportRowsCommand::unregisterTarget (velqa::getCollectionExportUri());
    manager->stopFollowingSettings();
}

TEST_F (BankBoxes, ABankDeletedWhileLoadedLeavesANewSampleBankWithEmptyPads)
{
    auto bank = makeBank ("Drums", { { 1, 1 }, { 2, 2 } });
    choose (idOf (bank));
    ASSERT_EQ (padTracks(), "1 2 0 0 0 0 0 0");

    banks()->deleteChild (bank.get());
    zindo::test::runMessageLoopFor (20);

    EXPECT_EQ (padTracks(), "0 0 0 0 0 0 0 0");
    EXPECT_EQ (selector.getSelectedId(), BankBoxModel::newSampleBankId);
    EXPECT_EQ (model->getCurrentBankId(), BankBoxModel::newSampleBankId);
    EXPECT_FALSE (itemTexts().contains ("01 - Drums"));
}

TEST_F (BankBoxes, TheCreateCommandAnswersOkWithTheNewBankOrAFailureWhenNothingWasMade)
{
    tracks::CreateSampleBankCommand made (collection->getRootNode()->getUri(), "Loops");
    auto result = made.execute();
    ASSERT_NE (dynamic_cast<lube::Status*> (result.get()), nullptr);
    EXPECT_EQ (dynamic_cast<lube::Status*> (result.get())->getMessage(), "OK");
    ASSERT_NE (banks()->getChild ("Loops"), nullptr);
    EXPECT_EQ (made.getCreatedId(), banks()->getChild ("Loops")->getId());

    tracks::CreateSampleBankCommand nowhere (stuff::Uri ("nowhere://nothing/"), "Loops");
    auto failed = nowhere.execute();
    EXPECT_NE (failed->getCode(), 0);
    EXPECT_FALSE (nowhere.getCreatedId().isValid());
}

} // namespace
