#include "FakeDialogs.h"

#include "maquillage/SkinData.h"
#include "maquillage/SkinSourceBinaryData.h"
#include "maquillage/SkinSourceFile.h"
#include "maquillage/SkinSourceZip.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

juce::MemoryBlock pngBytes (juce::Colour colour, int width = 3, int height = 2)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

const juce::String rootText = "<application><body class=\"body\"/></application>";
const juce::String sheetText = "<style><deck width=\"SIZE\"/></style>";

/** A skin laid out on disk: application.xml, css/main.css, images/knob.png, logo.svg, plus a
    secret file beside the skin folder that no skin path may reach. */
struct SkinOnDisk
{
    SkinOnDisk()
    {
        skin.createDirectory();
        skin.getChildFile ("application.xml").replaceWithText (rootText);
        skin.getChildFile ("other.xml").replaceWithText ("<application><body/></application>");
        skin.getChildFile ("css").createDirectory();
        skin.getChildFile ("css/main.css").replaceWithText (sheetText);
        skin.getChildFile ("images").createDirectory();
        skin.getChildFile ("images/knob.png").replaceWithData (knob.getData(), knob.getSize());
        skin.getChildFile ("logo.svg").replaceWithText (
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>");
        folder.getChildFile ("secret.txt").replaceWithText ("secret");
        folder.getChildFile ("secret.svg").replaceWithText (
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");

        // The same files zipped, with the archive beside the skin folder.
        juce::ZipFile::Builder builder;
        for (const auto* name : { "application.xml", "css/main.css", "images/knob.png" })
            builder.addFile (skin.getChildFile (name), 9, name);
        juce::FileOutputStream out (zip);
        builder.writeToStream (out, nullptr);
    }

    juce::TemporaryFile tempFolder;
    juce::File folder = tempFolder.getFile();
    juce::File skin = folder.getChildFile ("skin");
    juce::File zip = folder.getChildFile ("skin.zip");
    juce::MemoryBlock knob = pngBytes (juce::Colours::red);

    bool setUp = folder.createDirectory().wasOk();
};

class SkinSourcesTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    SkinOnDisk disk;
};

TEST_F (SkinSourcesTest, EachKindReadsItsRootDocumentAndTexts)
{
    maquillage::SkinSourceFile folder (disk.skin.getFullPathName());
    maquillage::SkinSourceFile document (disk.skin.getChildFile ("application.xml").getFullPathName());
    maquillage::SkinSourceFile other (disk.skin.getChildFile ("other.xml").getFullPathName());
    maquillage::SkinSourceZip zip (disk.zip.getFullPathName());

    EXPECT_EQ (folder.getRootDocument(), rootText);
    EXPECT_EQ (document.getRootDocument(), rootText);
    EXPECT_EQ (other.getRootDocument(), "<application><body/></application>");
    EXPECT_EQ (zip.getRootDocument(), rootText);

    for (maquillage::SkinSource* source : std::initializer_list<maquillage::SkinSource*> { &folder, &document, &other, &zip })
    {
        EXPECT_FALSE (source->isBuiltIn());
        EXPECT_EQ (source->getText ("css/main.css"), sheetText);
        EXPECT_EQ (source->getText ("css\\main.css"), sheetText);
        EXPECT_EQ (source->getTextWithParameters (juce::URL ("css/main.css?SIZE=20px")),
                   "<style><deck width=\"20px\"/></style>");
        EXPECT_EQ (source->getText ("css/missing.css"), "");
    }

    // Letter case names another file in an archive; "." and ".." steps that stay inside work on disk.
    EXPECT_EQ (zip.getText ("CSS/main.css"), "");
    EXPECT_EQ (folder.getText ("images/../css/./main.css"), sheetText);
}

TEST_F (SkinSourcesTest, NoPathLeavesTheSkin)
{
    maquillage::SkinSourceFile folder (disk.skin.getFullPathName());
    maquillage::SkinSourceZip zip (disk.zip.getFullPathName());

    const auto secret = disk.folder.getChildFile ("secret.txt").getFullPathName();

    for (const auto* path : { "../secret.txt", "a/../../secret.txt", "..\\secret.txt", "css/../../secret.txt" })
    {
        EXPECT_EQ (folder.getText (path), "") << path;
        EXPECT_EQ (zip.getText (path), "") << path;
    }

    EXPECT_EQ (folder.getText (secret), "");
    EXPECT_EQ (folder.getDrawable ("../secret.svg"), nullptr);
    EXPECT_EQ (folder.getDrawable (disk.folder.getChildFile ("secret.svg").getFullPathName()), nullptr);

    // A zip skin's drawables lie beside the archive: its folder is the root they may not leave.
    EXPECT_NE (zip.getDrawable ("skin/logo.svg"), nullptr);
    EXPECT_NE (zip.getDrawable ("secret.svg"), nullptr);
    EXPECT_EQ (zip.getDrawable ("../secret.svg"), nullptr);
}

TEST_F (SkinSourcesTest, ImagesAndDrawablesOfEachKind)
{
    maquillage::SkinSourceFile folder (disk.skin.getFullPathName());
    maquillage::SkinSourceZip zip (disk.zip.getFullPathName());

    EXPECT_EQ (folder.getImage ("images/knob.png").getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (zip.getImage ("images\\knob.png").getPixelAt (0, 0), juce::Colours::red);
    EXPECT_TRUE (zip.getImage ("images/KNOB.png").isNull());
    EXPECT_TRUE (folder.getImage ("").isNull());

    // An absolute image path works with the built-in skin only: a downloaded skin reads
    // nothing outside itself.
    const auto absolute = disk.skin.getChildFile ("images/knob.png").getFullPathName();
    maquillage::SkinSourceBinaryData builtIn;
    EXPECT_EQ (builtIn.getImage (absolute).getWidth(), 3);
    EXPECT_TRUE (folder.getImage (absolute).isNull());
    EXPECT_TRUE (zip.getImage (absolute).isNull());

    EXPECT_NE (folder.getDrawable ("logo.svg"), nullptr);
    EXPECT_NE (folder.getDrawable ("images/knob.png"), nullptr);
    EXPECT_EQ (folder.getDrawable ("missing.svg"), nullptr);
}

TEST_F (SkinSourcesTest, SvgPicturesAreDrawnOnceAndCountedLikeImages)
{
    juce::ImageCache::releaseUnusedImages();
    maquillage::SkinSourceFile folder (disk.skin.getFullPathName());

    const auto first = folder.getDrawable ("logo.svg");
    const auto second = folder.getDrawable ("logo.svg");
    auto* picture = dynamic_cast<juce::DrawableImage*> (first.get());
    ASSERT_NE (picture, nullptr);
    ASSERT_NE (dynamic_cast<juce::DrawableImage*> (second.get()), nullptr);

    // Its aspect kept, its pixels drawn once and shared, counted once in the budget.
    EXPECT_EQ (picture->getImage().getWidth(), picture->getImage().getHeight());
    EXPECT_EQ (picture->getImage().getPixelData(), static_cast<juce::DrawableImage*> (second.get())->getImage().getPixelData());
    EXPECT_EQ (folder.getImageBudget().getUsedPixels(), (std::int64_t) picture->getImage().getWidth() * picture->getImage().getHeight());

    // Drawn into a larger area, it fills it, black as the document's square.
    juce::Image area (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (area);
        first->drawWithin (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    EXPECT_EQ (area.getPixelAt (1, 1), juce::Colours::black);
    EXPECT_EQ (area.getPixelAt (38, 38), juce::Colours::black);

    // A skin whose budget the picture would pass does not show it, and says so once.
    zindo::test::FakeDialogs dialogs;
    maquillage::SkinSourceFile small (disk.skin.getFullPathName());
    small.getImageBudget() = maquillage::skindata::ImageBudget (1000);
    EXPECT_EQ (small.getDrawable ("logo.svg"), nullptr);
    EXPECT_EQ (small.getDrawable ("logo.svg"), nullptr);
    EXPECT_EQ (dialogs.notices.size(), 1u);
}

TEST_F (SkinSourcesTest, ArchiveImagesShareOneCacheEntryFolderImagesDoNot)
{
    juce::ImageCache::releaseUnusedImages();

    const auto copy = disk.folder.getChildFile ("copy.zip");
    ASSERT_TRUE (disk.zip.copyFileTo (copy));
    maquillage::SkinSourceZip first (disk.zip.getFullPathName());
    maquillage::SkinSourceZip second (copy.getFullPathName());

    const auto a = first.getImage ("images/knob.png");
    const auto b = second.getImage ("images/knob.png");
    ASSERT_TRUE (a.isValid());
    EXPECT_EQ (a.getPixelData(), b.getPixelData());

    // The built-in kind keys by the same hash, so it finds the archive's decoded image.
    maquillage::SkinSourceBinaryData builtIn;
    EXPECT_EQ (builtIn.loadImage ("images/knob.png").getPixelData(), a.getPixelData());

    const auto otherSkin = disk.folder.getChildFile ("skin2");
    ASSERT_TRUE (disk.skin.copyDirectoryTo (otherSkin));
    maquillage::SkinSourceFile folderA (disk.skin.getFullPathName());
    maquillage::SkinSourceFile folderB (otherSkin.getFullPathName());
    EXPECT_NE (folderA.getImage ("images/knob.png").getPixelData(), folderB.getImage ("images/knob.png").getPixelData());
}

TEST_F (SkinSourcesTest, BrokenArchivesAndMissingRootsMissEveryLookup)
{
    const auto notZip = disk.folder.getChildFile ("plain.zip");
    notZip.replaceWithText ("this is no archive");
    maquillage::SkinSourceZip broken (notZip.getFullPathName());
    EXPECT_EQ (broken.getRootDocument(), "");
    EXPECT_EQ (broken.getText ("css/main.css"), "");
    EXPECT_TRUE (broken.getImage ("images/knob.png").isNull());

    juce::ZipFile::Builder builder;
    builder.addFile (disk.skin.getChildFile ("css/main.css"), 9, "css/main.css");
    const auto noRoot = disk.folder.getChildFile ("noroot.zip");
    {
        juce::FileOutputStream out (noRoot);
        builder.writeToStream (out, nullptr);
    }
    maquillage::SkinSourceZip withoutRoot (noRoot.getFullPathName());
    EXPECT_EQ (withoutRoot.getRootDocument(), "");
    EXPECT_EQ (withoutRoot.getText ("css/main.css"), sheetText);

    maquillage::SkinSourceFile missing (disk.folder.getChildFile ("nothing").getFullPathName());
    EXPECT_EQ (missing.getRootDocument(), "");
}

TEST_F (SkinSourcesTest, OversizedFilesAndImagesAreMissing)
{
    // A text over the limit.
    juce::MemoryBlock big ((size_t) maquillage::skindata::maxTextBytes + 1, true);
    disk.skin.getChildFile ("big.css").replaceWithData (big.getData(), big.getSize());
    maquillage::SkinSourceFile folder (disk.skin.getFullPathName());
    EXPECT_EQ (folder.getText ("big.css"), "");

    // A PNG header that declares a picture far beyond the decoding limit is never decoded.
    auto huge = pngBytes (juce::Colours::blue);
    auto* bytes = static_cast<std::uint8_t*> (huge.getData());
    const std::uint8_t side[] = { 0x00, 0x01, 0x00, 0x00 };      // 65536 pixels
    std::memcpy (bytes + 16, side, 4);
    std::memcpy (bytes + 20, side, 4);
    disk.skin.getChildFile ("images/huge.png").replaceWithData (huge.getData(), huge.getSize());
    EXPECT_TRUE (folder.getImage ("images/huge.png").isNull());

    const auto probed = maquillage::skindata::probeImageSize (bytes, huge.getSize());
    ASSERT_TRUE (probed.has_value());
    EXPECT_EQ (probed->getWidth(), 65536);
}

TEST_F (SkinSourcesTest, JpegImagesAreMeasuredBeforeTheyAreDecoded)
{
    juce::Image picture (juce::Image::RGB, 40, 24, true);
    picture.clear (picture.getBounds(), juce::Colours::green);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (juce::JPEGImageFormat().writeImageToStream (picture, out));
    disk.skin.getChildFile ("images/photo.jpg").replaceWithData (out.getData(), out.getDataSize());

    const auto probed = maquillage::skindata::probeImageSize (out.getData(), out.getDataSize());
    ASSERT_TRUE (probed.has_value());
    EXPECT_EQ (probed->getWidth(), 40);
    EXPECT_EQ (probed->getHeight(), 24);

    maquillage::SkinSourceFile folder (disk.skin.getFullPathName());
    const auto image = folder.getImage ("images/photo.jpg");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 40);
    EXPECT_GT (image.getPixelAt (20, 12).getGreen(), 100);

    // The same file declaring a frame far beyond the limit is never decoded.
    juce::MemoryBlock huge (out.getData(), out.getDataSize());
    auto* bytes = static_cast<std::uint8_t*> (huge.getData());
    for (std::size_t i = 2; i + 8 < huge.getSize(); ++i)
    {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0)
        {
            bytes[i + 5] = 0xff;            // height 65280 and more
            break;
        }
    }
    disk.skin.getChildFile ("images/huge.jpg").replaceWithData (huge.getData(), huge.getSize());
    EXPECT_TRUE (folder.getImage ("images/huge.jpg").isNull());
}

TEST (SkinText, ByteOrderMarksAndEncodings)
{
    const juce::String text = juce::CharPointer_UTF8 ("<a t=\"caf\xc3\xa9\"/>");

    juce::MemoryOutputStream utf8;
    utf8.writeByte ((char) 0xef); utf8.writeByte ((char) 0xbb); utf8.writeByte ((char) 0xbf);
    utf8 << text;

    juce::MemoryOutputStream little, big;
    little.writeByte ((char) 0xff); little.writeByte ((char) 0xfe);
    big.writeByte ((char) 0xfe); big.writeByte ((char) 0xff);
    for (auto c : text)
    {
        little.writeShort ((short) c);
        big.writeShortBigEndian ((short) c);
    }

    using maquillage::skindata::decodeText;
    EXPECT_EQ (decodeText (utf8.getData(), utf8.getDataSize()), text);
    EXPECT_EQ (decodeText (little.getData(), little.getDataSize()), text);
    EXPECT_EQ (decodeText (big.getData(), big.getDataSize()), text);

    // Bytes that are no UTF-8 (an overlong form too) come through one character per byte.
    const char latin1[] = { 'c', 'a', 'f', (char) 0xe9 };
    EXPECT_EQ (decodeText (latin1, sizeof (latin1)), text.substring (6, 10));
    const char overlong[] = { (char) 0xc0, (char) 0x80, 'A' };
    EXPECT_EQ (decodeText (overlong, sizeof (overlong)), juce::String::charToString (0xc0) + juce::String::charToString (0x80) + "A");

    // UTF-16: a pair makes one character, a lone surrogate is replaced.
    const unsigned char pair[] = { 0xff, 0xfe, 0x3d, 0xd8, 0x00, 0xde, 0x3d, 0xd8, 'a', 0 };
    const auto decoded = decodeText (pair, sizeof (pair));
    EXPECT_EQ (decoded.length(), 3);
    EXPECT_EQ (decoded[0], (juce::juce_wchar) 0x1f600);
    EXPECT_EQ (decoded[1], (juce::juce_wchar) 0xfffd);
}

TEST (BuiltInSkin, TheDebugLayoutAndNothingElse)
{
    juce::ScopedJuceInitialiser_GUI juce;
    maquillage::SkinSourceBinaryData skin;

    const auto root = juce::parseXML (skin.getRootDocument());
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("application"));

    const auto* body = root->getChildByName ("body");
    ASSERT_NE (body, nullptr);
    const auto* style = root->getChildByName ("head")->getChildByName ("style");
    ASSERT_NE (style, nullptr);
    EXPECT_EQ (style->getChildByName ("body")->getStringAttribute ("width"), "850px");
    EXPECT_EQ (style->getChildByName ("body")->getStringAttribute ("height"), "700px");

    juce::StringArray buttons;
    for (const auto* button : body->getChildByName ("block")->getChildWithTagNameIterator ("button"))
        buttons.add (button->getAllSubText());
    EXPECT_EQ (buttons, juce::StringArray ({ "Reload Layout and style", "Reload Layout", "Reload style" }));

    const auto* panels = body->getChildElement (1);
    ASSERT_NE (panels, nullptr);
    EXPECT_EQ (panels->getNumChildElements(), 2);
    for (const auto* panel : panels->getChildIterator())
        EXPECT_EQ (panel->getAllSubText(), "ye");

    EXPECT_EQ (skin.getText ("application.xml"), skin.getRootDocument());
    EXPECT_EQ (skin.getText ("css/main.css"), "");
    EXPECT_TRUE (skin.isBuiltIn());

    std::size_t size = 99;
    EXPECT_EQ (maquillage::findBuiltInSkinResource ("application.xml", size) != nullptr, true);
    EXPECT_GT (size, 0u);
    EXPECT_EQ (maquillage::findBuiltInSkinResource ("Application.xml", size), nullptr);
    EXPECT_EQ (size, 0u);
}

} // namespace
