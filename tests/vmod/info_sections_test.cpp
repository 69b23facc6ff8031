// The information sections over rows of in-memory tracks: the section base's wiring to the rows,
// the single-track sections' layouts and commands, and the batch sections' apply and revert,
// each section showing in a window on the display.

#include "lube/IdRegistry.h"
#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTree.h"
#include "stuff/FilteredRows.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/Track.h"
#include "vmod/BatchInfoSections.h"
#include "vmod/BatchValueEditors.h"
#include "vmod/BatchValueViewers.h"
#include "vmod/InfoSectionCommandRack.h"
#include "vmod/TrackInfoSections.h"
#include "vmod/TrackStatusItems.h"

#include "lube/types/ObjectType.h"
#include "lube/types/TextValueEditor.h"
#include "tracks/ArtworkObject.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

namespace ids = tracks::TrackPropertyIds;

/** A track of a row set, its values in memory: the defaults of the set's columns until set. */
class MemoryTrack : public tracks::Track
{
public:
    MemoryTrack (std::uint64_t trackId, stuff::Rows* owner) : Track (owner), id (trackId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = "Track " + juce::String ((juce::int64) id.getValue()); }
    bool isPropertyEditable (lube::Id) const override { return true; }

    const lube::Value& getValue (lube::Id property) const override
    {
        const auto found = values.find (property.getValue());
        return found != values.end() ? found->second : getRowsValue (property);
    }

    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property.getValue()] = value;
        return true;
    }

private:
    lube::Id id;
    std::map<std::uint64_t, lube::Value> values;
};

/** The user types the text into the first visible text field inside the component and leaves
    it. */
bool typeInto (juce::Component& component, const juce::String& text)
{
    if (auto* field = dynamic_cast<lube::TextValueEditor*> (&component); field != nullptr && field->isShowing())
    {
        field->setText (text, false);
        field->textEditorFocusLost (*field);
        return true;
    }

    for (auto* child : component.getChildren())
        if (typeInto (*child, text))
            return true;

    return false;
}

/** Notes the properties of the rows' changes, in order. */
struct ChangeLog : stuff::RowsListener
{
    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property) override { properties.add ((int) property.getValue()); }

    juce::Array<int> properties;
};

class InfoSections : public zindo::test::GuiTest
{
protected:
    InfoSections()
    {
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        vmod::registerTrackStatusItems();
        for (const auto& [id, name] : { std::pair { 52, "lastPlayedDate" }, { 53, "quality" }, { 54, "analysisStatus" },
                                        { 55, "color" }, { 57, "dateAdded" }, { 58, "keyer" } })
            lube::IdRegistry::getInstance()->add (name, lube::Id (static_cast<std::uint64_t> (id)));

        rows->columnFiller = [] (lube::Columns& columns)
        {
            for (const auto id : { ids::name, ids::artist, ids::album, ids::genre, ids::fullpath, ids::cloudProperties, ids::key,
                                   ids::comments, ids::albumArtist })
                columns.addColumn (id, lube::Value (juce::String()));
            for (const auto id : { ids::year, ids::counter, ids::bpm })
                columns.addColumn (id, lube::Value (std::int32_t (0)));
            columns.addColumn (ids::artwork, lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                                          core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject())));
        };

        window.setSize (600, 800);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    ~InfoSections() override { window.removeAllChildren(); }

    MemoryTrack& addTrack (std::uint64_t id)
    {
        auto* track = new MemoryTrack (id, rows.get());
        rows->addRow (track);
        return *track;
    }

    void show (vmod::InfoSection& section, int width = 300)
    {
        window.addAndMakeVisible (section);
        section.setBounds (0, 0, width, section.getHeight());
    }

    static void settle() { zindo::test::runMessageLoopFor (40); }

    static lube::Value text (const char* t) { return lube::Value (juce::String (t)); }

    core::Ref<zindo::test::TestRows> rows { new zindo::test::TestRows() };
    juce::Component window;
};

//==============================================================================
/** A section built from the base's operations alone. */
class PlainSection : public vmod::InfoSection
{
public:
    juce::String sectionId() const override { return "plain"; }
    juce::String sectionTitle() const override { return "Plain"; }
    void rowsChanged (const core::Ref<stuff::Rows>& newRows) override { ++rowsCalls, lastRows = newRows; }

    using InfoSection::addEditor;
    using InfoSection::addViewer;

    int rowsCalls = 0;
    core::Ref<stuff::Rows> lastRows;
};

TEST_F (InfoSections, TheBaseFollowsItsRowsAndLetsThemGo)
{
    addTrack (1).setValue (ids::genre, text ("House"));
    addTrack (2).setValue (ids::genre, text ("House"));

    PlainSection section;
    auto* editor = section.addEditor (ids::genre);
    section.setSize (300, 100);
    show (section);
    editor->setBounds (0, 0, 200, 18);

    section.setRows (rows);
    settle();
    EXPECT_EQ (section.rowsCalls, 1);
    EXPECT_TRUE (rows->hasListener (&section));
    EXPECT_TRUE (editor->isEnabled());
    EXPECT_EQ (editor->valueInput.getValue(), text ("House"));

    // An edit goes to every row at once.
    ASSERT_TRUE (typeInto (*editor, "Dub"));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return rows->getRow (1)->getValue (ids::genre) == text ("Dub"); }));
    EXPECT_EQ (rows->getRow (0)->getValue (ids::genre), text ("Dub"));

    // Other rows arrive: the last edit stays with the rows it was made for.
    core::Ref<zindo::test::TestRows> others (new zindo::test::TestRows());
    others->columnFiller = rows->columnFiller;
    others->addRow (new MemoryTrack (7, others.get()));
    others->getRow (0)->setValue (ids::genre, text ("Trance"));
    section.setRows (others);
    zindo::test::runMessageLoopFor (200);
    EXPECT_EQ (others->getRow (0)->getValue (ids::genre), text ("Trance"));
    EXPECT_EQ (editor->valueInput.getValue(), text ("Trance"));

    section.setRows (nullptr);
    settle();
    EXPECT_EQ (section.rowsCalls, 2) << "no call for none";
    EXPECT_FALSE (rows->hasListener (&section));
    EXPECT_EQ (section.getWatchedRows(), nullptr);
    EXPECT_FALSE (editor->isEnabled()) << "no rows: nothing to edit";
}

TEST_F (InfoSections, AChangedPropertyOfAShownRowRefreshesOnlyItsReader)
{
    for (std::uint64_t id = 1; id <= 3; ++id)
        addTrack (id);

    // The section shows rows 1 and 2 of the three.
    core::Ref<stuff::FilteredRows> shown (new stuff::FilteredRows (rows));
    shown->getFilter().remove (lube::Index (2));
    shown->getFilter().setIds ({ lube::Id (1), lube::Id (2) });

    PlainSection section;
    section.addViewer (ids::genre);
    section.addViewer (ids::name);
    section.setRows (core::Ref<stuff::Rows> (shown.get()));
    EXPECT_EQ (section.getWatchedRows(), rows.get()) << "the root rows are watched";

    auto& genre = dynamic_cast<stuff::RowsColumnValueReader&> (*section.getReader (ids::genre));
    auto& name = dynamic_cast<stuff::RowsColumnValueReader&> (*section.getReader (ids::name));
    const auto clean = [&] { genre.valueOutput.getValue(), name.valueOutput.getValue(); };

    clean();
    rows->getRow (2)->setValue (ids::genre, text ("Techno"));
    EXPECT_FALSE (genre.valueOutput.isDirty()) << "a row outside the section's rows";
    EXPECT_FALSE (name.valueOutput.isDirty());

    rows->getRow (0)->setValue (ids::genre, text ("Techno"));
    EXPECT_TRUE (genre.valueOutput.isDirty());
    EXPECT_FALSE (name.valueOutput.isDirty()) << "only the changed property's reader";
    clean();

    // A change made on another thread (a writer's) reaches the reader on the message thread.
    std::thread ([&] { rows->getRow (1)->setValue (ids::name, text ("B")); }).join();
    EXPECT_FALSE (name.valueOutput.isDirty()) << "not from the writer's thread";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return name.valueOutput.isDirty(); }));
    section.setRows (nullptr);
}

TEST_F (InfoSections, ASecondViewerOfOnePropertyTakesTheReadersPlace)
{
    PlainSection section;
    auto* first = section.addViewer (ids::genre);
    auto* firstReader = section.getReader (ids::genre);
    core::Ref<pipes::Filter> keep (firstReader);
    auto* second = section.addViewer (ids::genre);

    EXPECT_NE (section.getReader (ids::genre), firstReader);
    EXPECT_TRUE (second->valueInput.isConnectedTo (&dynamic_cast<stuff::RowsColumnValueReader*> (section.getReader (ids::genre))->valueOutput));
    EXPECT_TRUE (first->valueInput.isConnectedTo (&dynamic_cast<stuff::RowsColumnValueReader*> (firstReader)->valueOutput))
        << "the first viewer keeps its own reader";
}

//==============================================================================
TEST_F (InfoSections, EachSectionHasItsIdTitleAndHeight)
{
    struct Case
    {
        std::function<vmod::InfoSection*()> make;
        const char* id;
        const char* title;
        int height;
    };

    const Case cases[] = {
        { [] { return new vmod::SummaryInfoSection(); }, "summary", "Summary", 242 },
        { [] { return new vmod::ExtSummaryInfoSection(); }, "summary", "Summary", 242 },
        { [] { return new vmod::DetailsInfoSection(); }, "details", "Details", 567 },
        { [] { return new vmod::AlbumInfoSection(); }, "album", "Album", 150 },
        { [] { return new vmod::StatsInfoSection(); }, "stats", "Statistics", 161 },
        { [] { return new vmod::AudioInfoSection(); }, "audio", "Audio", 205 },
        { [] { return new vmod::VideoInfoSection(); }, "video", "Video", 279 },
        { [] { return new vmod::FileInfoSection(); }, "file", "File", 308 },
        { [] { return new vmod::RelatedVideoInfoSection(); }, "relatedVideo", "Related Video", 57 },
        { [] { return new vmod::BatchSummaryInfoSection(); }, "summary", "Summary", 399 },
        { [] { return new vmod::BatchExtSummaryInfoSection(); }, "summary", "Summary", 369 },
        { [] { return new vmod::BatchDetailsInfoSection(); }, "details", "Details", 567 },
        { [] { return new vmod::BatchAlbumInfoSection(); }, "album", "Album", 180 },
        { [] { return new vmod::BatchStatsInfoSection(); }, "stats", "Statistics", 68 },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<vmod::InfoSection> section (c.make());
        EXPECT_EQ (section->sectionId(), c.id);
        EXPECT_EQ (section->sectionTitle(), c.title) << c.id;
        EXPECT_EQ (section->getHeight(), c.height) << c.id << " " << c.height;
    }
}

TEST_F (InfoSections, SeparatorsLieUnderOrAlongTheirSpacers)
{
    // With margins of 10, the first title runs from 10 to 28 and its spacer from 28 to 29; a row
    // is 37 pixels high.
    vmod::SummaryInfoSection summary;
    vmod::ExtSummaryInfoSection extended;
    vmod::DetailsInfoSection details;
    vmod::AlbumInfoSection album;

    for (auto* section : std::initializer_list<vmod::InfoSection*> { &summary, &extended, &details, &album })
        section->setSize (400, section->getHeight());

    const auto ys = [] (const vmod::InfoSection& section)
    {
        juce::Array<float> out;
        for (const auto& line : section.getSeparatorLines())
            out.add (line.getY());
        return out;
    };

    EXPECT_FALSE (ys (summary).contains (29.0f)) << "no line under the summary's title";
    EXPECT_EQ (ys (summary)[0], 66.0f) << "the first under \"Artist\"";
    EXPECT_EQ (ys (summary).size(), 8) << "five on the left, three on the right";
    EXPECT_EQ (ys (extended)[0], 29.0f) << "the read-only summary has one under its title";
    EXPECT_EQ (ys (details)[0], 28.0f) << "along the spacer's top";
    EXPECT_EQ (ys (album)[0], 28.0f);

    const auto first = summary.getSeparatorLines().front();
    EXPECT_EQ (first.getX(), 10.0f);
    EXPECT_EQ (first.getWidth(), (std::floor (400 * 0.65f) - 20) * 0.75f) << "three quarters of the left column's spacer";
}

//==============================================================================
TEST_F (InfoSections, TheFileSectionOffersWhatTheTrackAllows)
{
    const auto folder = juce::File::createTempFile ("info-file");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Tune.wav");

    auto& track = addTrack (1);
    vmod::FileInfoSection section;
    show (section, 400);
    auto& rack = section.getRack();
    const auto enabled = [&rack]
    {
        return juce::String (rack.getButton (3)->isEnabled() ? "browser " : "") + (rack.getButton (1)->isEnabled() ? "explorer " : "")
             + (rack.getButton (2)->isEnabled() ? "relocate" : "");
    };

    track.setValue (ids::fullpath, text ("remote-track://soundcloud/42"));
    section.setRows (rows);
    EXPECT_EQ (enabled(), "browser ");
    EXPECT_EQ (section.getLocationLayout().getNumItems(), 1);

    // A file that is not there: the track is marked missing; its mark precedes the path.
    track.setValue (ids::fullpath, lube::Value (file.getFullPathName()));
    section.setRows (rows);
    EXPECT_TRUE (tracks_db::isTrackMissing (&track));
    EXPECT_EQ (enabled(), "relocate");
    ASSERT_EQ (section.getLocationLayout().getNumItems(), 2);
    EXPECT_EQ (section.getStatusViewer().getWidth(), vmod::InfoSection::rowHeight);
    EXPECT_LT (section.getStatusViewer().getX(), section.getPathViewer().getX());

    // The file comes back (as a relocation finds it): the path takes the whole row again.
    ASSERT_TRUE (file.replaceWithText ("RIFF"));
    section.setRows (rows);
    EXPECT_EQ (enabled(), "explorer ");
    EXPECT_EQ (section.getLocationLayout().getNumItems(), 1);
    EXPECT_EQ (section.getPathViewer().getX(), 10);
    EXPECT_EQ (section.getPathViewer().getWidth(), 380);
    EXPECT_FALSE (section.getStatusViewer().isVisible());
    folder.deleteRecursively();
}

TEST_F (InfoSections, TheFileSectionOpensThePageOrTheFolderWithoutAShell)
{
    zindo::test::FakeDesktopOpener opener;
    vmod::FileInfoSection section;
    section.performCommand (3);
    section.performCommand (1);
    EXPECT_TRUE (opener.getCalls().empty()) << "no rows, nothing to open";

    auto& track = addTrack (1);
    track.setValue (ids::fullpath, text ("remote-track://service/42"));
    track.setValue (ids::cloudProperties, text ("<cloudproperties><VALUE name=\"permalink\" val=\"https://example.com/dj/set\"/></cloudproperties>"));
    section.setRows (rows);
    section.performCommand (3);
    auto calls = opener.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray ("https://example.com/dj/set"));

    track.setValue (ids::cloudProperties, text ("<cloudproperties><VALUE name=\"permalink\" val=\"$(touch /tmp/zindo-shell)\"/></cloudproperties>"));
    section.performCommand (3);
    zindo::test::runMessageLoopFor (300);
    EXPECT_EQ (opener.getCalls().size(), 1u) << "no web address, nothing opened";

    // A file at hand: its folder opens (no file manager answers on the bus here).
    const auto file = juce::File::createTempFile ("shown.mp3");
    ASSERT_TRUE (file.replaceWithText ("ID3"));
    track.setValue (ids::fullpath, lube::Value (file.getFullPathName()));
    section.setRows (rows);
    section.performCommand (1);
    calls = opener.waitForCalls (2);
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[1], juce::StringArray (file.getParentDirectory().getFullPathName()));
    file.deleteFile();
}

TEST_F (InfoSections, TheLocationRowTakesTheLinesThePathNeeds)
{
    auto& track = addTrack (1);
    vmod::FileInfoSection section;
    show (section, 400);

    // The path measures in the path viewer's look; choose widths that give 2.1 and 1 lines.
    const juce::String path ("remote-track://a/long/enough/path/to/wrap/over/several/lines/of/the/section.mp3");
    const auto needed = section.measureLocation (path);
    ASSERT_GT (needed, 0);

    struct Case
    {
        int width;
        juce::String location;
        int height;
    };

    for (const auto& c : { Case { (int) std::floor (needed / 2.1f) + 20, path, 54 }, Case { needed + 20, path, 18 },
                           Case { 400, juce::String(), 0 }, Case { 10, path, 18 } })
    {
        section.setSize (c.width, section.getHeight());
        track.setValue (ids::fullpath, lube::Value (c.location));
        section.setRows (rows);
        EXPECT_EQ (section.getLocationHeight(), c.height) << c.width << " " << c.location;
        EXPECT_EQ (section.getHeight(), 308) << "the section keeps its own height";
    }
}

TEST_F (InfoSections, DetailsOfAMissingTrackCannotReadOrWriteTags)
{
    auto& track = addTrack (1);
    vmod::DetailsInfoSection section;

    track.setValue (ids::fullpath, text ("/no/such/folder/Tune.mp3"));
    section.setRows (rows);
    EXPECT_FALSE (section.getRack().getButton (1)->isEnabled());
    EXPECT_FALSE (section.getRack().getButton (2)->isEnabled());

    const auto file = juce::File::createTempFile ("details.mp3");
    ASSERT_TRUE (file.replaceWithText ("ID3"));
    track.setValue (ids::fullpath, lube::Value (file.getFullPathName()));
    section.setRows (rows);
    EXPECT_TRUE (section.getRack().getButton (1)->isEnabled());
    EXPECT_TRUE (section.getRack().getButton (2)->isEnabled());
    file.deleteFile();
}

TEST_F (InfoSections, ResettingPlayCountsSetsEveryCountToItsDefault)
{
    for (std::uint64_t id = 1; id <= 10; ++id)
        addTrack (id).setValue (ids::counter, lube::Value (std::int32_t (id + 4)));

    vmod::BatchStatsInfoSection batch;
    EXPECT_EQ (batch.getMessage().getText(), "Statistics infos are not available for several tracks.");
    batch.setRows (rows);
    batch.performCommand (1);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        for (int i = 0; i < 10; ++i)
            if (rows->getRow (i)->getValue (ids::counter) != lube::Value (std::int32_t (0)))
                return false;
        return true;
    }));

    rows->getRow (0)->setValue (ids::counter, lube::Value (std::int32_t (5)));
    vmod::StatsInfoSection single;
    single.setRows (rows);
    single.performCommand (1);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return rows->getRow (0)->getValue (ids::counter) == lube::Value (std::int32_t (0)); }));
}

//==============================================================================
TEST_F (InfoSections, BatchEditsWaitForApplyAndRevertForgetsThem)
{
    const char* genres[] = { "House", "Techno", "House", "Dub", "Trance" };
    for (std::uint64_t id = 1; id <= 5; ++id)
    {
        auto& track = addTrack (id);
        track.setValue (ids::genre, text (genres[id - 1]));
        track.setValue (ids::name, lube::Value ("Tune " + juce::String ((int) id)));
    }

    vmod::BatchDetailsInfoSection section;
    show (section);
    section.setRows (rows);
    settle();

    auto& list = section.getApplyList();
    ASSERT_EQ (list.size(), 18u);
    auto* genreEditor = list[3];
    auto* nameEditor = list[0];
    const auto genresNow = [this]
    {
        juce::StringArray out;
        for (int i = 0; i < rows->getSize(); ++i)
            out.add (rows->getRow (i)->getValue (ids::genre).toString());
        return out.joinIntoString (",");
    };

    ASSERT_TRUE (typeInto (genreEditor->getView(), "Garage"));
    settle();
    EXPECT_TRUE (genreEditor->modifiedInput.getValue());
    EXPECT_EQ (genresNow(), "House,Techno,House,Dub,Trance") << "nothing written before apply";

    section.performCommand (2);
    settle();
    EXPECT_FALSE (genreEditor->modifiedInput.getValue());
    section.performCommand (1);
    settle();
    EXPECT_EQ (genresNow(), "House,Techno,House,Dub,Trance") << "reverted: nothing to apply";

    // Two fields edited and applied: written in apply order, the others left alone.
    ChangeLog log;
    rows->addListener (&log);
    ASSERT_TRUE (typeInto (genreEditor->getView(), "Garage"));
    ASSERT_TRUE (typeInto (nameEditor->getView(), "Same Title"));
    settle();
    section.performCommand (1);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return genresNow() == "Garage,Garage,Garage,Garage,Garage"; }));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return rows->getRow (4)->getValue (ids::name) == text ("Same Title"); }));
    rows->removeListener (&log);

    const auto firstGenre = log.properties.indexOf ((int) ids::genre.getValue());
    const auto firstName = log.properties.indexOf ((int) ids::name.getValue());
    EXPECT_LT (firstName, firstGenre) << "the title comes before the genre in the apply list";
    EXPECT_FALSE (log.properties.contains ((int) ids::year.getValue())) << "untouched fields are not written";

    settle();
    EXPECT_FALSE (genreEditor->applyPort.getValue()) << "the switch falls once the rows changed";
    EXPECT_FALSE (genreEditor->modifiedInput.getValue());
    section.setRows (nullptr);
}

TEST_F (InfoSections, TheBatchArtworkEditorStartsEmptyAndSetsOneArtworkOnEveryTrack)
{
    for (std::uint64_t id = 1; id <= 3; ++id)
        addTrack (id).setValue (ids::name, text ("Tune"));

    vmod::BatchSummaryInfoSection section;
    show (section, 400);
    section.setRows (rows);
    settle();

    auto& frame = section.getArtworkEditor();
    auto& artwork = dynamic_cast<vmod::BatchArtworkEditor&> (frame.getView());
    EXPECT_EQ (artwork.getBounds(), juce::Rectangle<int> (20, 0, 102, 120)) << "in its frame's place";
    auto shown = artwork.getValueEditor().valueInput.getValue().getObjectRef<tracks::ArtworkObject>();
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->isEmpty());

    // The user drops a picture into the editor.
    juce::Image picture (juce::Image::RGB, 40, 40, false);
    picture.clear (picture.getBounds(), juce::Colours::red);
    auto* editedValue = artwork.getValueEditor().getEditedValue();
    ASSERT_NE (editedValue, nullptr);
    editedValue->set<lube::ObjectRefType<tracks::ArtworkObject>> (core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (picture)));
    artwork.getValueEditor().valueEdited (nullptr);
    settle();
    EXPECT_TRUE (frame.modifiedInput.getValue());

    section.performCommand (1);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
        for (int i = 0; i < 3; ++i)
        {
            auto stored = rows->getRow (i)->getValue (ids::artwork).getObjectRef<tracks::ArtworkObject>();
            if (stored == nullptr || stored->getImage().getPixelAt (5, 5) != juce::Colours::red)
                return false;
        }
        return true;
    }));
    section.setRows (nullptr);
}

} // namespace
