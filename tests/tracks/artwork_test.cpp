#include "GuiSession.h"
#include "MediaFixtures.h"

#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/ArtworkValueEditor.h"

#include <gtest/gtest.h>

using namespace tracks;

namespace
{
using ArtworkType = lube::ObjectRefType<ArtworkObject>;

core::Ref<lube::Value> artworkValue (ArtworkObject* artwork = new ArtworkObject())
{
    return core::Ref<lube::Value> (new lube::Value (std::in_place_type<ArtworkType>, core::Ref<ArtworkObject> (artwork)));
}

core::Ref<ArtworkObject> artworkOf (const lube::Value& value)
{
    return value.getObjectRef<ArtworkObject>();
}

/** The warning the editor shows, closed again; its title, message and buttons as text. */
juce::String takeWarning()
{
    juce::String seen;

    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
    {
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
        {
            seen << alert->getDescription() << "|" << alert->getNumButtons();
            alert->exitModalState (0);
        }
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    return seen;
}

class ArtworkEditorTest : public testing::Test
{
protected:
    void SetUp() override { editor.setBounds (0, 0, 150, 130); }

    test::TempFolder folder;
    ArtworkValueEditor editor;
};
} // namespace

TEST_F (ArtworkEditorTest, ALoadedPictureIsStoredAt100By100AsANewObject)
{
    const auto value = artworkValue();
    ASSERT_TRUE (editor.setSubject (value.get()));
    const auto before = artworkOf (*value);

    editor.loadImageFile (folder.write ("big.png", test::makePicture (640, 480)));
    const auto after = artworkOf (*value);
    ASSERT_NE (after, nullptr);
    EXPECT_NE (after.get(), before.get());
    EXPECT_EQ (after->getWidth(), 100);
    EXPECT_EQ (after->getHeight(), 100);

    editor.getClearButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const auto cleared = artworkOf (*value);
    EXPECT_TRUE (cleared->isEmpty());
    EXPECT_NE (cleared.get(), after.get()) << "clearing stores a new empty object";
}

TEST_F (ArtworkEditorTest, APictureThatDoesNotDecodeShowsTheWarningAndKeepsTheValue)
{
    const auto value = artworkValue (new ArtworkObject (juce::Image (juce::Image::RGB, 4, 4, true)));
    ASSERT_TRUE (editor.setSubject (value.get()));
    const auto before = artworkOf (*value);

    editor.loadImageFile (folder.write ("words.png", juce::MemoryBlock ("just some text", 14)));
    EXPECT_EQ (takeWarning(), "Format not supported. The selected artwork can't be loaded.|1");
    EXPECT_EQ (artworkOf (*value).get(), before.get());

    ArtworkValueEditor unbound;
    unbound.loadImageFile (folder.write ("fine.png", test::makePicture (8, 8)));
    unbound.clearArtwork();
    EXPECT_EQ (takeWarning(), "") << "an editor without a value ignores loading";
}

TEST_F (ArtworkEditorTest, DroppedPicturesLoadInTurnAndOnlyPictureNamesInterest)
{
    const auto value = artworkValue();
    ASSERT_TRUE (editor.setSubject (value.get()));

    const juce::StringArray files { folder.write ("1.png", test::makePicture (10, 10, true, juce::Colours::red)).getFullPathName(),
                                    folder.file ("missing.png").getFullPathName(),
                                    folder.write ("2.jpg", test::makePicture (10, 10, false, juce::Colours::green)).getFullPathName(),
                                    folder.write ("3.png", test::makePicture (10, 10, true, juce::Colours::blue)).getFullPathName() };

    EXPECT_TRUE (editor.isInterestedInFileDrag (files));
    EXPECT_TRUE (editor.isInterestedInFileDrag ({ "/a/notes.txt", "/a/b.gif" }));
    EXPECT_FALSE (editor.isInterestedInFileDrag ({ "/a/notes.txt", "/a/COVER.PNG" })) << "extensions are compared exactly";

    editor.filesDropped (files, 5, 5);
    const auto artwork = artworkOf (*value);
    ASSERT_FALSE (artwork->isEmpty());
    EXPECT_EQ (artwork->getImage().getPixelAt (50, 50), juce::Colours::blue) << "the last one wins";
}

TEST_F (ArtworkEditorTest, AnArtworkDraggedFromAnotherEditorIsTheSameObject)
{
    const auto sourceValue = artworkValue (new ArtworkObject (juce::Image (juce::Image::RGB, 6, 6, true)));
    ArtworkValueEditor source;
    ASSERT_TRUE (source.setSubject (sourceValue.get()));

    const auto value = artworkValue();
    ASSERT_TRUE (editor.setSubject (value.get()));

    juce::Label stranger;
    const juce::DragAndDropTarget::SourceDetails fromEditor ({}, &source, {});
    const juce::DragAndDropTarget::SourceDetails fromStranger ({}, &stranger, {});
    EXPECT_TRUE (editor.isInterestedInDragSource (fromEditor));
    EXPECT_FALSE (editor.isInterestedInDragSource (fromStranger));

    editor.itemDropped (fromEditor);
    EXPECT_EQ (artworkOf (*value).get(), artworkOf (*sourceValue).get());
}

TEST_F (ArtworkEditorTest, ChooserLayoutAndAcceptedValues)
{
    EXPECT_EQ (ArtworkValueEditor::getChooserWildcard(), "*.gif;*.jpeg;*.jpg;*.png;");
    EXPECT_EQ (ArtworkValueEditor::getChooserTitle(), "Select an artwork");

    EXPECT_EQ (editor.getClearButton().getBounds(), juce::Rectangle<int> (126, 112, 24, 18));
    EXPECT_EQ (editor.getChooseButton().getBounds(), juce::Rectangle<int> (97, 112, 24, 18));

    auto text = core::Ref<lube::Value> (new lube::Value (juce::String ("not artwork")));
    EXPECT_FALSE (editor.setSubject (text.get()));

    ArtworkObject artwork;
    std::unique_ptr<lube::ValueEditor> made (artwork.createEditor());
    EXPECT_TRUE (artwork.isEditorFor (made.get()));
}

TEST (ArtworkObject, EqualOnlyWhenSharingThePictureData)
{
    test::TempFolder folder;
    const auto png = test::makePicture (12, 12);

    const core::Ref<ArtworkObject> one (new ArtworkObject ("a", png.getData(), png.getSize()));
    const core::Ref<ArtworkObject> two (new ArtworkObject ("a", png.getData(), png.getSize()));
    ASSERT_FALSE (one->isEmpty());

    const lube::Value first (std::in_place_type<ArtworkType>, one);
    const lube::Value copy (first);
    const lube::Value second (std::in_place_type<ArtworkType>, two);

    EXPECT_EQ (one->compareTo (*artworkOf (copy)), 0) << "two values holding one object";
    EXPECT_NE (one->compareTo (*two), 0) << "two loads of the same picture";
    EXPECT_EQ (one->compareTo (*two), -two->compareTo (*one));
    const core::Ref<ArtworkObject> cloned (one->clone());
    EXPECT_EQ (one->compareTo (*cloned), 0) << "a clone shares the picture";
    EXPECT_EQ (ArtworkObject().compareTo (ArtworkObject()), 0) << "both without a picture";
    EXPECT_TRUE (ArtworkObject ("bad", "no picture", 10).isEmpty());
}

TEST (ArtworkObject, PaintsUnscaledAndCentredWithoutAFrame)
{
    juce::Image picture (juce::Image::RGB, 10, 10, true);
    picture.clear (picture.getBounds(), juce::Colours::red);
    const ArtworkObject artwork (picture);

    juce::Image canvas (juce::Image::RGB, 30, 20, true);
    {
        juce::Graphics g (canvas);
        artwork.paint (g, canvas.getBounds(), lube::Style());
    }

    EXPECT_EQ (canvas.getPixelAt (10, 5), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (19, 14), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (9, 5), juce::Colours::black);
    EXPECT_EQ (canvas.getPixelAt (20, 15), juce::Colours::black);
}
