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

} // namespace
