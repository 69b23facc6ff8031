#include "GuiSession.h"

#include "tracks/PropertyValueEditors.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/list/RecordSessionPathType.h"

#include "support/MessageLoop.h"
#include "lube/Value.h"
#include "stuff/CollectionLocator.h"
#include "stuff/NodeDock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace tracks;

namespace
{

juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

/** Counts the edits an editor reports and the changes a value announces. */
struct Watch : lube::ValueEditorListener, lube::ValueListener
{
    void valueEdited (lube::ValueEditor*) override { ++edits; }
    void valueChanged (lube::Value*) override { ++changes; }
    int edits = 0, changes = 0;
};

template <class T, class C>
core::Ref<lube::Value> valueOf (C content)
{
    return core::Ref<lube::Value> (new lube::Value (std::in_place_type<T>, content));
}

/** Picks a list item as the user does. */
void choose (juce::ComboBox& box, const juce::String& item)
{
    const auto position = itemsOf (box).indexOf (item);
    ASSERT_GE (position, 0) << item;
    box.setSelectedItemIndex (position, juce::sendNotificationSync);
}

TEST (PropertyEditorsTest, EachTypeMakesAndRecognisesItsOwnEditor)
{
    const std::vector<std::pair<core::Ref<lube::Value>, std::function<bool (lube::ValueEditor*)>>> cases = {
        { valueOf<SamplePadIndexType> (1), [] (auto* e) { return dynamic_cast<SamplePadIndexEditor*> (e) != nullptr; } },
        { valueOf<WarpModeType> (1), [] (auto* e) { return dynamic_cast<WarpModeEditor*> (e) != nullptr; } },
        { valueOf<RollingFrequencyType> (1), [] (auto* e) { return dynamic_cast<RollingFrequencyEditor*> (e) != nullptr; } },
        { valueOf<PlaybackModeType> (1), [] (auto* e) { return dynamic_cast<PlaybackModeEditor*> (e) != nullptr; } },
        { valueOf<GainType> (1.0f), [] (auto* e) { return dynamic_cast<GainEditor*> (e) != nullptr; } },
        { valueOf<FileFormatType> (1), [] (auto* e) { return dynamic_cast<FileFormatTypeEditor*> (e) != nullptr; } },
        { valueOf<MediaTypeType> (1), [] (auto* e) { return dynamic_cast<MediaTypeEditor*> (e) != nullptr; } },
        { valueOf<ResolutionType> (juce::String()), [] (auto* e) { return dynamic_cast<ResolutionEditor*> (e) != nullptr; } },
        { valueOf<ColorBitDepthType> (juce::String()), [] (auto* e) { return dynamic_cast<ColorBitDepthEditor*> (e) != nullptr; } },
        { valueOf<AspectRatioType> (juce::String()), [] (auto* e) { return dynamic_cast<AspectRatioEditor*> (e) != nullptr; } },
        { valueOf<GenreType> (juce::String ("House")), [] (auto* e) { return dynamic_cast<GenreEditor*> (e) != nullptr; } },
        { valueOf<RecordSessionPathType> (juce::String()), [] (auto* e) { return dynamic_cast<RecordSessionPathEditor*> (e) != nullptr; } },
    };

    std::unique_ptr<lube::ValueEditor> previous;

    for (const auto& [value, isOwn] : cases)
    {
        std::unique_ptr<lube::ValueEditor> editor (value->createEditor());
        ASSERT_TRUE (isOwn (editor.get())) << value->getType().toString (value->getData());
        EXPECT_TRUE (value->isEditorFor (editor.get()));
        EXPECT_TRUE (editor->setSubject (value.get()));

        // An editor of another type is neither recognised nor takes the value.
        if (previous != nullptr)
        {
            EXPECT_FALSE (value->isEditorFor (previous.get()));
            EXPECT_FALSE (previous->acceptsSubject (*value));
        }

        editor->clearSubject();
        previous = std::move (editor);
    }

    for (const auto& shownOnly : { valueOf<BitRateType> (320), valueOf<FrameRateType> (25.0) })
        EXPECT_EQ (shownOnly->createEditor(), nullptr);
}

TEST (PropertyEditorsTest, PadIndexShowsNoPadBlankFirstAndStoresTheChosenPad)
{
    SamplePadIndexEditor editor;
    EXPECT_EQ (itemsOf (editor).joinIntoString (","), "No Index,1,2,3,4,5,6,7,8");

    // A line parts "No Index" from the pads.
    juce::PopupMenu::MenuItemIterator entries (*editor.getRootMenu());
    ASSERT_TRUE (entries.next());
    EXPECT_EQ (entries.getItem().text, "No Index");
    ASSERT_TRUE (entries.next());
    EXPECT_TRUE (entries.getItem().isSeparator);

    Watch watch;
    editor.addValueEditorListener (&watch);
    const auto pad = valueOf<SamplePadIndexType> (0);
    pad->addListener (&watch);

    ASSERT_TRUE (editor.setSubject (pad.get()));
    EXPECT_EQ (editor.getText(), "");

    pad->set<SamplePadIndexType> (std::int32_t (5));
    EXPECT_EQ (editor.getText(), "5");
    pad->set<SamplePadIndexType> (std::int32_t (0));
    EXPECT_EQ (editor.getText(), "No Index");
    EXPECT_EQ (watch.edits, 0);

    choose (editor, "3");
    EXPECT_EQ (pad->getInt32(), 3);
    EXPECT_TRUE (pad->isType<SamplePadIndexType>());
    choose (editor, "No Index");
    EXPECT_EQ (pad->getInt32(), 0);
    EXPECT_EQ (watch.edits, 2);

    // Attaching a pad shows it; detaching empties the field.
    const auto seven = valueOf<SamplePadIndexType> (7);
    ASSERT_TRUE (editor.setSubject (seven.get()));
    EXPECT_EQ (editor.getText(), "7");
    editor.clearSubject();
    EXPECT_EQ (editor.getText(), "");

    // Without a value a choice goes nowhere.
    choose (editor, "4");
    EXPECT_EQ (watch.edits, 2);
    pad->removeListener (&watch);
}

TEST (PropertyEditorsTest, FixedListsStoreTheValueOfTheChosenText)
{
    struct Case
    {
        std::function<lube::ValueEditor*()> make;
        core::Ref<lube::Value> value;
        juce::String items, shown, chosen;
        int stored;
    };

    const Case cases[] = {
        { [] { return new WarpModeEditor(); }, valueOf<WarpModeType> (0), "Master Tempo,Speed,None (disabled)", "Speed",
          "Master Tempo", 1 },
        { [] { return new RollingFrequencyEditor(); }, valueOf<RollingFrequencyType> (11),
          "1/32,1/16,1/8,1/4,1/2,1,2,4,8,16,32,Full", "Full", "1/8", 2 },
        { [] { return new PlaybackModeEditor(); }, valueOf<PlaybackModeType> (1), "Loop,1-Shot,Hold", "1-Shot", "Hold", 2 },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<lube::ValueEditor> editor (c.make());
        auto& box = dynamic_cast<juce::ComboBox&> (*editor);
        Watch watch;
        editor->addValueEditorListener (&watch);

        EXPECT_EQ (itemsOf (box).joinIntoString (","), c.items);
        ASSERT_TRUE (editor->setSubject (c.value.get()));
        EXPECT_EQ (box.getText(), c.shown);

        const auto* type = &c.value->getType();
        choose (box, c.chosen);
        EXPECT_EQ (c.value->getInt32(), c.stored) << c.items;
        EXPECT_EQ (&c.value->getType(), type);
        EXPECT_EQ (watch.edits, 1);

        // A change from elsewhere is shown.
        c.value->fromDouble (0);
        EXPECT_EQ (box.getSelectedId(), 1);
        editor->clearSubject();
        EXPECT_EQ (box.getText(), "");
    }
}

TEST (PropertyEditorsTest, EnumeratedListsAreBuiltFromTheTypeAndStoreThePosition)
{
    FileFormatTypeEditor formats;
    const auto format = valueOf<FileFormatType> (3);
    ASSERT_TRUE (formats.setSubject (format.get()));
    EXPECT_EQ (formats.getNumItems(), 26);
    EXPECT_EQ (formats.getItemText (25), "GIF File");
    EXPECT_EQ (formats.getText(), "MP3 File");

    choose (formats, "FLAC File");
    EXPECT_EQ (format->getInt32(), 8);
    EXPECT_TRUE (format->isType<FileFormatType>());
    choose (formats, "Unknown");
    EXPECT_EQ (format->getInt32(), 0);

    // Each attach rebuilds the one list.
    const auto other = valueOf<FileFormatType> (25);
    ASSERT_TRUE (formats.setSubject (other.get()));
    EXPECT_EQ (formats.getNumItems(), 26);
    EXPECT_EQ (formats.getText(), "GIF File");

    MediaTypeEditor media;
    const auto kind = valueOf<MediaTypeType> (1);
    ASSERT_TRUE (media.setSubject (kind.get()));
    EXPECT_EQ (itemsOf (media).joinIntoString (","), "Music,Video,Unknown");
    EXPECT_EQ (media.getText(), "Video");
    kind->fromDouble (2);
    EXPECT_EQ (media.getText(), "Unknown");
}

TEST (PropertyEditorsTest, TextChoicesShowTheMatchingRowAndWriteOnlyTheUsersChoice)
{
    ResolutionEditor resolution;
    Watch watch;
    const auto odd = valueOf<ResolutionType> (juce::String ("1234x567"));
    odd->addListener (&watch);

    ASSERT_TRUE (resolution.setSubject (odd.get()));
    EXPECT_EQ (itemsOf (resolution).joinIntoString (","), "Unknown,FullHD 1080p,HDTV 720p,SDTV 480p,LDTV 240p");
    EXPECT_EQ (resolution.getText(), "Unknown");
    EXPECT_EQ (odd->getString(), "1234x567");

    choose (resolution, "HDTV 720p");
    EXPECT_EQ (odd->getString(), "1280x720");
    odd->set<ResolutionType> (juce::String ("720x480"));
    EXPECT_EQ (resolution.getText(), "SDTV 480p");
    odd->removeListener (&watch);

    choose (resolution, "Unknown");
    EXPECT_EQ (odd->getString(), "");
    ASSERT_TRUE (resolution.setSubject (valueOf<ResolutionType> (juce::String ("320x240")).get()));
    EXPECT_EQ (resolution.getNumItems(), 5);
    EXPECT_EQ (resolution.getText(), "LDTV 240p");

    // Showing an empty aspect ratio picks "3:2" without writing it.
    AspectRatioEditor ratio;
    const auto empty = valueOf<AspectRatioType> (juce::String());
    Watch ratioWatch;
    empty->addListener (&ratioWatch);
    ASSERT_TRUE (ratio.setSubject (empty.get()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (ratio.getText(), "3:2");
    EXPECT_EQ (empty->getString(), "");
    EXPECT_EQ (ratioWatch.changes, 0);

    choose (ratio, "16:9");
    EXPECT_EQ (empty->getString(), "16:9");
    empty->removeListener (&ratioWatch);

    ColorBitDepthEditor depth;
    const auto tenBits = valueOf<ColorBitDepthType> (juce::String ("10 bits"));
    ASSERT_TRUE (depth.setSubject (tenBits.get()));
    EXPECT_EQ (depth.getText(), "10 bits");
}

TEST (PropertyEditorsTest, GenreListTakesChosenAndTypedGenres)
{
    GenreEditor editor;
    const auto& names = GenreEditor::getGenreNames();
    ASSERT_EQ (names.size(), 148);
    EXPECT_EQ (itemsOf (editor), names);
    EXPECT_EQ (names[0], "A Cappella");
    EXPECT_EQ (names[43], "Drum & Bass");
    EXPECT_EQ (names[147], "Vocal");

    // Sorted as the list shows them, each once.
    auto sorted = names;
    sorted.sort (true);
    EXPECT_EQ (sorted, names);
    sorted.removeDuplicates (false);
    EXPECT_EQ (sorted.size(), 148);

    EXPECT_TRUE (editor.isTextEditable());

    Watch watch;
    editor.addValueEditorListener (&watch);
    const auto genre = valueOf<GenreType> (juce::String ("House"));
    ASSERT_TRUE (editor.setSubject (genre.get()));
    EXPECT_EQ (editor.getText(), "House");

    choose (editor, "Trance");
    EXPECT_EQ (genre->getString(), "Trance");

    editor.setText ("Future Garage", juce::sendNotificationSync);
    EXPECT_EQ (genre->getString(), "Future Garage");
    EXPECT_TRUE (genre->isType<GenreType>());
    EXPECT_EQ (watch.edits, 2);

    genre->set<GenreType> (juce::String ("Dub"));
    EXPECT_EQ (editor.getText(), "Dub");

    editor.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (watch.edits, 3);
}

TEST (PropertyEditorsTest, GainKnobShowsAndStoresTheTrackGain)
{
    GainEditor editor;
    auto& knob = editor.getKnob();
    EXPECT_EQ (knob.getName(), "Track Gain");
    EXPECT_EQ (knob.getTooltip(), "Track Gain");
    EXPECT_EQ (knob.getTextValueSuffix(), " dB");
    EXPECT_EQ (knob.getRange(), juce::Range<double> (-12.0, 12.0));
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.1);
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);

    EXPECT_EQ (knob.getParentComponent(), &editor);
    EXPECT_TRUE (knob.isVisible());

    editor.setSize (60, 20);
    EXPECT_EQ (knob.getBounds(), editor.getLocalBounds());
    EXPECT_EQ (knob.getTextBoxWidth(), 40);
    EXPECT_EQ (knob.getTextBoxHeight(), 18);

    Watch watch;
    editor.addValueEditorListener (&watch);
    const auto gain = valueOf<GainType> (std::nanf (""));
    gain->addListener (&watch);

    ASSERT_TRUE (editor.setSubject (gain.get()));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    gain->set<GainType> (-3.5f);
    EXPECT_DOUBLE_EQ (knob.getValue(), -3.5);
    gain->set<GainType> (std::nanf (""));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    const auto shownChanges = watch.changes;

    knob.setValue (1.5, juce::sendNotificationSync);
    EXPECT_TRUE (gain->isType<GainType>());
    EXPECT_FLOAT_EQ (static_cast<float> (gain->toDouble()), 1.5f);
    EXPECT_EQ (watch.changes, shownChanges + 1);

    editor.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (watch.edits, 1);
    // Leaving the knob's text box ends the edit as well.
    editor.focusOfChildComponentChanged (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (watch.edits, 2);

    editor.clearSubject();
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    EXPECT_FLOAT_EQ (static_cast<float> (gain->toDouble()), 1.5f);
    gain->removeListener (&watch);
}

struct RecordingDock : stuff::NodeDock
{
    bool cdNodeDock (const stuff::Uri& address) override
    {
        visited.push_back (address.toString());
        return true;
    }

    std::vector<juce::String> visited;
};

class RecordSessionPathEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        locator.setRootUri (stuff::Uri ("database-tracks://%2Fmusic%2Fcollection/"));
        locator.setNodeDock (&dock);
    }

    void TearDown() override
    {
        locator.setNodeDock (nullptr);
        locator.setRootUri ({});
    }

    /** Attaches the path and waits for the edit to end; answers the time it took in ms. */
    double edit (const juce::String& path)
    {
        auto editor = std::make_unique<RecordSessionPathEditor>();
        Watch watch;
        editor->addValueEditorListener (&watch);
        const auto value = valueOf<RecordSessionPathType> (path);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_TRUE (editor->setSubject (value.get()));
        EXPECT_EQ (watch.edits, 0);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return watch.edits > 0; }, 2000));
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        // Once only.
        zindo::test::runMessageLoopFor (RecordSessionPathEditor::delayMs + 100);
        EXPECT_EQ (watch.edits, 1);
        return elapsed;
    }

    // JUCE's timer thread may run a new timer early by part of its interval: the edit must
    // clearly wait, not end at once.
    static constexpr double minimumDelayMs = 90.0;

    stuff::CollectionLocator& locator = stuff::CollectionLocator::getInstance();
    RecordingDock dock;
};

TEST_F (RecordSessionPathEditorTest, EndsAfter150MsAndShowsTheRecordingInTheNodeDock)
{
    EXPECT_GE (edit ("/History/Set 1"), minimumDelayMs);
    ASSERT_EQ (dock.visited.size(), 1u);
    EXPECT_EQ (dock.visited[0], locator.makeUri (stuff::Path ("/History/Set 1")).toString());
    EXPECT_TRUE (dock.visited[0].startsWith ("database-tracks://%2Fmusic%2Fcollection/History/"));
}

TEST_F (RecordSessionPathEditorTest, AnEmptyPathEndsTheEditWithoutMovingTheDock)
{
    EXPECT_GE (edit ({}), minimumDelayMs);
    EXPECT_TRUE (dock.visited.empty());
}

} // namespace
