#include "lube/ImageValueEditor.h"
#include "lube/Value.h"
#include "lube/types/ObjectType.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace
{

using namespace lube;
using ImageType = ObjectRefType<ImageObject>;

struct Events : ValueListener
{
    void valueTypeChanged (Value*) override { order.push_back ("type"); }
    void valueChanged (Value*) override { order.push_back ("value"); }
    std::vector<juce::String> order;
};

/** The editor's drop handling is reached the way the drop machinery reaches it. */
struct Editor : ImageValueEditor
{
    using ImageValueEditor::acceptsFiles;
};

juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    juce::Graphics g (picture);
    g.fillAll (colour);
    return picture;
}

struct ImageValueEditorTest : zindo::test::GuiTest
{
    ImageValueEditorTest()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("image_editor-" + juce::String (static_cast<int> (getpid())), "");
        folder.createDirectory();
        editor.setSize (200, 100);
    }

    ~ImageValueEditorTest() override
    {
        editor.clearSubject();
        folder.deleteRecursively();
    }

    juce::File writePng (const juce::String& name, juce::Colour colour)
    {
        const auto file = folder.getChildFile (name);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (filled (8, 8, colour), out);
        return file;
    }

    juce::Image render()
    {
        juce::Image picture (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::white);
        editor.paint (g);
        return picture;
    }

    juce::File folder;
    Editor editor;
};

TEST_F (ImageValueEditorTest, TakesOnlyValuesHoldingPictures)
{
    Value text ("words");
    EXPECT_FALSE (editor.acceptsSubject (text));
    Value picture (std::in_place_type<ImageType>, core::Ref<ImageObject> (new ImageObject()));
    EXPECT_TRUE (editor.acceptsSubject (picture));

    ImageObject prototype;
    const std::unique_ptr<ValueEditor> made (prototype.createEditor());
    EXPECT_NE (dynamic_cast<ImageValueEditor*> (made.get()), nullptr);
    EXPECT_TRUE (prototype.isEditorFor (&editor));
}

TEST_F (ImageValueEditorTest, PaintsIntoTheLeftSquare)
{
    core::Ref<Value> bound (new Value (std::in_place_type<ImageType>, core::Ref<ImageObject> (new ImageObject())));
    auto& value = *bound;
    ASSERT_TRUE (editor.setSubject (&value));

    auto picture = render();
    EXPECT_EQ (picture.getPixelAt (50, 5), juce::Colours::black);     // "No Artwork" box
    EXPECT_EQ (picture.getPixelAt (0, 50).getRed(), 0xd3);             // its outline
    EXPECT_EQ (picture.getPixelAt (150, 50), juce::Colours::white);

    ImageValueEditor::setImageObject (value, core::Ref<ImageObject> (new ImageObject (filled (10, 20, juce::Colours::red))));
    picture = render();
    EXPECT_EQ (picture.getPixelAt (1, 1), juce::Colours::red);
    EXPECT_EQ (picture.getPixelAt (98, 98), juce::Colours::red);       // stretched, not kept in proportion
    EXPECT_EQ (picture.getPixelAt (101, 50), juce::Colours::white);
    editor.clearSubject();
}

TEST_F (ImageValueEditorTest, AcceptsFilesByTheirExactEnding)
{
    struct Case { juce::StringArray files; bool accepted; };
    const Case cases[] = {
        { { "/x/photo.jpg" }, true },
        { { "/x/photo.JPG" }, false },
        { { "/x/photo.jpeg", "/x/b.gif" }, true },
        { { "/x/notes.txt", "/x/cover.png" }, true },
        { { "/x/notes.txt" }, false },
        { { "png" }, false },
    };

    for (const auto& [files, accepted] : cases)
        EXPECT_EQ (editor.acceptsFiles (files), accepted) << files.joinIntoString (",");
}

TEST_F (ImageValueEditorTest, ADroppedPictureBecomesTheValueAfterATypeChange)
{
    core::Ref<Value> bound (new Value (std::in_place_type<ImageType>, core::Ref<ImageObject>()));
    auto& target = *bound;
    ASSERT_TRUE (editor.setSubject (&target));
    const auto png = writePng ("cover.png", juce::Colours::blue);
    const auto text = folder.getChildFile ("notes.txt");
    text.replaceWithText ("hello");

    editor.fileDragEnter ({ text.getFullPathName(), png.getFullPathName() }, 10, 10);
    EXPECT_TRUE (editor.isInterestedInFileDrag ({ text.getFullPathName(), png.getFullPathName() }));
    editor.filesDropped ({ text.getFullPathName(), png.getFullPathName(), folder.getChildFile ("gone.png").getFullPathName() }, 10, 10);
    const auto held = target.getObjectRef<ImageObject>();
    ASSERT_NE (held.get(), nullptr);
    EXPECT_EQ (held->getImage().getPixelAt (3, 3), juce::Colours::blue);
    EXPECT_EQ (held->getSource(), png.getFullPathName());
    EXPECT_FALSE (editor.isDragHovering());
    editor.clearSubject();

    Value plain ("text");
    Events order;
    plain.addListener (&order);
    ImageValueEditor::setImageObject (plain, held);
    EXPECT_EQ (order.order, (std::vector<juce::String> { "type", "value" }));
    plain.removeListener (&order);
}

} // namespace
