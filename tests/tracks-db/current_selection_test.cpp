// The browser's current selection over a real collection file: whom it tells, and when, and the
// artwork it hands out.
#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/types/ObjectType.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CurrentSelection.h"
#include "tracks-db/KeyerEditorComponent.h"
#include "tracks-db/KeyerObjectEditor.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;

class CurrentSelection : public collection_files::OpenCollectionOf<zindo::test::GuiTest>, private tracks_db::CurrentSelectionListener
{
protected:
    CurrentSelection()
    {
        open ({ musicRow (1), musicRow (2), musicRow (3) });
        selection.addListener (this);
    }

    ~CurrentSelection() override { selection.removeListener (this); }

    // Selects the tracks and lets the selection's own messages arrive.
    void select (std::initializer_list<int> ids)
    {
        lube::IdSelection chosen;
        for (auto id : ids)
            chosen.add (lube::Id ((std::uint64_t) id));
        selection.rowsPort.setValue (stuff::findRows (stuff::Uri (music(), stuff::IdSelectionQuery (chosen)), true));
        zindo::test::runMessageLoopFor (30);
    }

    stuff::Uri music() const { return collection->getRootNode()->getChild ("Music")->getUri(); }

    void selectionChanged() override { told.add (juce::String (selection.getArtwork()->isEmpty() ? "plain" : "artwork")); }

    tracks_db::CurrentSelection selection;
    juce::StringArray told;
};

TEST_F (CurrentSelection, TellsOfANewSingleTrackOnlyAndHandsOutItsArtwork)
{
    juce::Image cover (juce::Image::RGB, 4, 4, true);
    auto* second = dynamic_cast<tracks_db::CollectionTrack*> (track (2).get());
    ASSERT_NE (second, nullptr);
    second->setArtwork (lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                     core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (cover))),
                        1);

    select ({ 1 });
    EXPECT_EQ (told, juce::StringArray ("plain"));
    select ({ 1 });
    select ({ 1, 2 });
    select ({});
    EXPECT_EQ (told, juce::StringArray ("plain")) << "the same track again, two tracks and none tell nobody";
    EXPECT_TRUE (selection.getArtwork()->isEmpty()) << "never null";

    select ({ 2 });
    EXPECT_EQ (told, (juce::StringArray { "plain", "artwork" }));
    EXPECT_EQ (selection.getArtwork()->getImage().getBounds(), cover.getBounds());
    select ({ 2, 3 });
    select ({ 2 });
    EXPECT_EQ (told.size(), 2) << "after two tracks, the same single track is no change";
}

// The chroma key pop-up picks in the selected track's artwork, and closes (committing) when
// another track is selected.
TEST_F (CurrentSelection, TheKeyerPopupPicksInTheSelectedArtworkAndClosesOnANewSelection)
{
    juce::Image cover (juce::Image::RGB, 6, 6, true);
    auto* second = dynamic_cast<tracks_db::CollectionTrack*> (track (2).get());
    ASSERT_NE (second, nullptr);
    second->setArtwork (lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                     core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (cover))),
                        1);

    auto* current = tracks_db::CurrentSelection::getInstance();
    ASSERT_NE (current, nullptr);
    pipes::Input<stuff::RowsPort> browser;
    current->rowsPort.connectTo (browser, true);
    const auto browse = [&] (int id)
    {
        lube::IdSelection chosen;
        chosen.add (lube::Id ((std::uint64_t) id));
        browser.setValue (stuff::findRows (stuff::Uri (music(), stuff::IdSelectionQuery (chosen)), true));
        zindo::test::runMessageLoopFor (30);
    };

    core::Ref<tracks_db::KeyerObject> held (new tracks_db::KeyerObject());
    core::Ref<lube::Value> value (new lube::Value (std::in_place_type<lube::ObjectRefType<tracks_db::KeyerObject>>, held));
    std::unique_ptr<lube::ValueEditor> editor (held->createEditor());
    auto* keyerEditor = dynamic_cast<tracks_db::KeyerObjectEditor*> (editor.get());
    ASSERT_NE (keyerEditor, nullptr);
    ASSERT_TRUE (editor->setSubject (value.get()));
    {
        tracks_db::KeyerEditorComponent popup (*keyerEditor);
        popup.isForeground = [] { return true; };

        browse (2);
        popup.setKeyer (keyerEditor->getKeyer());
        EXPECT_TRUE (popup.picker.hasPicture());
        browse (1);
        popup.setKeyer (keyerEditor->getKeyer());
        EXPECT_FALSE (popup.picker.hasPicture()) << "a track without artwork leaves nothing to pick in";

        popup.open ({ 100, 100, 40, 20 }, { 0, 0, 1920, 1080 });
        ASSERT_TRUE (popup.isOpen());
        browse (3);
        EXPECT_FALSE (popup.isOpen());
    }
    editor->clearSubject();
    current->rowsPort.disconnect();
}

} // namespace
