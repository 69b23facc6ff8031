#include "control/ControllerDocument.h"
#include "support/FakeTimerSource.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

using control::ControllerInfo;
using control::XmlControllerDocument;

juce::String mappingFile (const juce::String& version, const juce::String& kind = "keyboard",
                          const juce::String& id = "7", const juce::String& extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<main>" + version + "<controller kind=\"" + kind
         + "\"><id ID=\"" + id + "\"/><properties Model=\"M\" Manufacturer=\"X\"" + extra
         + "/><icon/><mappings><input-mappings><m a=\"1\"/></input-mappings><output-mappings/></mappings>"
           "</controller></main>";
}

class ControllerDocumentTest : public ::testing::Test
{
protected:
    ~ControllerDocumentTest() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        folder.createDirectory();
        file.replaceWithText (text);
        return file;
    }

    zindo::test::FakeTimerSource clock;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("controller-documents-" + juce::String (static_cast<int> (getpid())), "");
};

TEST_F (ControllerDocumentTest, VersionKindAndRequiredElementsDecideWhetherAFileLoads)
{
    struct Case
    {
        const char* what;
        juce::String text;
        int kind;
        bool loads;
    };
    const Case cases[] = {
        { "version 1.0", mappingFile ("<version major=\"1\" minor=\"0\"/>"), 0, true },
        { "version 2.0", mappingFile ("<version major=\"2\" minor=\"0\"/>"), 0, true },
        { "version 2.1", mappingFile ("<version major=\"2\" minor=\"1\"/>"), 0, false },
        { "bare version", mappingFile ("<version/>"), 0, true },
        { "no version", mappingFile (""), 0, false },
        { "capital K", mappingFile ("<version/>", "Keyboard"), 0, false },
        { "midi into keyboard", mappingFile ("<version/>", "midi"), 0, false },
        { "kind from the file", mappingFile ("<version/>", "midi"), -1, true },
        { "wrong root", "<Main><version/></Main>", 0, false },
        { "no mappings", "<main><version/><controller kind=\"keyboard\"><id/><properties/><icon/></controller></main>", 0, false },
        { "not xml", "<main><version>", 0, false },
        { "no id", mappingFile ("<version/>").replace ("<id ID=\"7\"/>", ""), 0, false },
        { "no properties", mappingFile ("<version/>").replace ("<properties", "<other"), 0, false },
        { "no input mappings", mappingFile ("<version/>").replace ("input-mappings", "other"), 0, false },
        { "no output mappings", mappingFile ("<version/>").replace ("<output-mappings/>", ""), 0, false },
        { "not utf-8", juce::String::fromUTF8 ("\xc3\x28"), 0, false },
    };

    for (const auto& c : cases)
    {
        auto file = write ("a.mappings", c.text);
        XmlControllerDocument document (file, c.kind, false);
        EXPECT_EQ (document.isLoaded(), c.loads) << c.what;
        EXPECT_EQ (document.loadDocument (file).getErrorMessage(), c.loads ? "" : "Loading Failed") << c.what;
        if (c.loads)
        {
            EXPECT_EQ (document.getInfo().getField (ControllerInfo::model), "M") << c.what;
            EXPECT_NE (document.getInputMappings()->getChildByName ("m"), nullptr) << c.what;
            EXPECT_FALSE (document.hasChangedSinceSaved()) << c.what;
        }
    }

    XmlControllerDocument document (folder.getChildFile ("missing.mappings"), 0, false);
    EXPECT_FALSE (document.isLoaded());
    EXPECT_EQ (document.loadDocument (folder.getChildFile ("missing.mappings")).getErrorMessage(), "File does not exist.");
    EXPECT_FALSE (folder.getChildFile ("missing.mappings").exists());
}

TEST_F (ControllerDocumentTest, HeaderOnlyReadsTheKind)
{
    auto file = write ("a.mappings", mappingFile ("<version major=\"2\" minor=\"1\"/>", "midi"));
    XmlControllerDocument document (file, -1, true);
    EXPECT_TRUE (document.isLoaded());
    EXPECT_EQ (document.getKind(), 1);
    EXPECT_FALSE (document.reload());  // a full read refuses the version
}

TEST_F (ControllerDocumentTest, SaveKeepsUnknownAttributesAndTheIdBits)
{
    auto file = write ("a.mappings", mappingFile ("<version/>", "keyboard", "2601205771", " Colour=\"blue\""));
    {
        XmlControllerDocument document (file, 0, false);
        ASSERT_TRUE (document.isLoaded());
        EXPECT_EQ (document.getId(), 2601205771u);
        EXPECT_EQ (document.getDocumentTitle(), "M(X)");

        juce::Image icon (juce::Image::ARGB, 64, 64, true);
        icon.setPixelAt (3, 4, juce::Colours::red);
        auto info = document.getInfo();
        info.setIcon (icon);
        info.setField (ControllerInfo::publisher, "P");
        document.setInfo (info);
        ASSERT_TRUE (document.saveDocument (file).wasOk());
    }

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("ID=\"-1693761525\"")) << text;
    EXPECT_TRUE (text.contains ("Colour=\"blue\"")) << text;
    EXPECT_TRUE (text.contains ("major=\"1\" minor=\"0\"")) << text;

    XmlControllerDocument again (file, 0, false);
    ASSERT_TRUE (again.isLoaded());
    EXPECT_EQ (again.getId(), 2601205771u);
    EXPECT_EQ (again.getInfo().getField (ControllerInfo::publisher), "P");
    EXPECT_EQ (again.getInfo().getIcon().getPixelAt (3, 4).getARGB(), juce::Colours::red.getARGB());
    EXPECT_NE (again.getInputMappings()->getChildByName ("m"), nullptr);
}

TEST_F (ControllerDocumentTest, ScratchDocumentsWriteTheirKind)
{
    for (int kind : { 0, 1 })
    {
        XmlControllerDocument document (kind);
        const auto file = folder.getChildFile ("scratch" + juce::String (kind) + ".mappings");
        ASSERT_TRUE (document.saveDocument (file).wasOk());
        EXPECT_TRUE (file.loadFileAsString().contains (kind == 0 ? "kind=\"keyboard\"" : "kind=\"midi\"")) << kind;
        XmlControllerDocument again (file, kind, false);
        EXPECT_TRUE (again.isLoaded()) << kind;
    }
}

TEST_F (ControllerDocumentTest, SaveFailuresAreAnswered)
{
    XmlControllerDocument document (0);
    auto blocker = write ("plain", "x");
    EXPECT_EQ (document.saveDocument (blocker.getChildFile ("a.mappings")).getErrorMessage(), "File could not be created");
    folder.getChildFile ("dir.mappings").getChildFile ("inside").create();
    EXPECT_EQ (document.saveDocument (folder.getChildFile ("dir.mappings")).getErrorMessage(), "Saving Failed");
}

TEST_F (ControllerDocumentTest, BurstOfChangesIsWrittenOnceASecondAfterTheLast)
{
    auto file = folder.getChildFile ("new.mappings");
    XmlControllerDocument document (file, 0, false);
    EXPECT_FALSE (file.exists());

    ControllerInfo info;
    for (int i = 0; i < 3; ++i)
    {
        info.setField (ControllerInfo::model, "M" + juce::String (i));
        document.setInfo (info);
        clock.advance (100);
    }
    clock.advance (899);   // 999 ms after the last change
    EXPECT_FALSE (file.exists());
    clock.advance (2);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("Model=\"M2\""));
    EXPECT_FALSE (document.hasChangedSinceSaved());

    file.deleteFile();
    clock.advance (5000);
    EXPECT_FALSE (file.exists());

    // Mappings without notify mark nothing; with notify they save.
    juce::XmlElement input ("input-mappings");
    document.setInputMappings (input, false);
    EXPECT_FALSE (document.isSavePending());
    document.setInputMappings (input, true);
    EXPECT_TRUE (document.isSavePending());
}

TEST_F (ControllerDocumentTest, PendingSaveIsDoneWhenTheDocumentDies)
{
    auto file = folder.getChildFile ("new.mappings");
    {
        XmlControllerDocument document (file, 1, false);
        document.setInfo (ControllerInfo());
    }
    EXPECT_TRUE (file.loadFileAsString().contains ("kind=\"midi\""));
}

TEST_F (ControllerDocumentTest, BuiltinDocumentIsNeverChanged)
{
    const auto text = "\xef\xbb\xbf" + mappingFile ("<version/>");
    XmlControllerDocument document (text.toRawUTF8(), text.getNumBytesAsUTF8(), true);
    ASSERT_TRUE (document.isLoaded());
    EXPECT_EQ (document.getKind(), 0);
    EXPECT_EQ (document.getId(), 7u);

    document.setInputMappings (juce::XmlElement ("input-mappings"), true);
    document.setInfo (ControllerInfo());
    EXPECT_FALSE (document.hasChangedSinceSaved());
    EXPECT_FALSE (document.isSavePending());
}

} // namespace
