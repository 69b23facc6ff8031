#include "core/OutsideXml.h"

#include "support/OpenWatch.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
core::XmlReading read (const std::string& bytes, const core::XmlLimits& limits = {})
{
    return core::readXml (bytes.data(), bytes.size(), limits);
}
} // namespace

TEST (OutsideXml, HostileDocumentsAreRefusedAndNeverOpenAnotherFile)
{
    juce::TemporaryFile other;
    ASSERT_TRUE (other.getFile().replaceWithText ("<secret/>"));
    zindo::test::OpenWatch watch (other.getFile());
    ASSERT_TRUE (watch.isWatching());

    for (const auto& document : zindo::test::hostileXmlDocuments (other.getFile()))
    {
        SCOPED_TRACE (document.title);
        const auto reading = read (document.bytes);

        if (reading)
            EXPECT_FALSE (reading.root->toString().contains ("secret"));
        else
            EXPECT_TRUE (reading.error.isNotEmpty());
    }

    EXPECT_FALSE (watch.wasOpened());
}

TEST (OutsideXml, EveryHostileDocumentIsRefused)
{
    juce::TemporaryFile other;

    for (const auto& document : zindo::test::hostileXmlDocuments (other.getFile()))
    {
        SCOPED_TRACE (document.title);
        EXPECT_FALSE (read (document.bytes));
    }
}

TEST (OutsideXml, APlainDocumentTypeLineIsIgnored)
{
    const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                              "<plist version=\"1.0\"><dict><key>Major Version</key><integer>1</integer></dict></plist>\n";
    const auto reading = read (plist);
    ASSERT_TRUE (reading) << reading.error;
    EXPECT_EQ (reading.root->getTagName(), "plist");
    EXPECT_EQ (reading.root->getChildByName ("dict")->getChildByName ("key")->getAllSubText(), "Major Version");
}

TEST (OutsideXml, TheTreeMatchesWhatJuceWouldBuild)
{
    const std::string text = "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- note -->\n"
                             "<a x=\"1 &amp; 2\" y=\"caf&#xE9;\">\n  <b>&lt;t&gt; &#8364;</b>\n  <c/><![CDATA[raw <x>]]>\n"
                             "  text <d z='&quot;q&apos;'/></a>";
    const auto reading = read (text);
    ASSERT_TRUE (reading) << reading.error;

    const auto juceRoot = juce::parseXML (juce::String::fromUTF8 (text.data() + 3, (int) text.size() - 3));
    ASSERT_NE (juceRoot, nullptr);
    EXPECT_TRUE (reading.root->isEquivalentTo (juceRoot.get(), false))
        << reading.root->toString() << "\n" << juceRoot->toString();

    EXPECT_EQ (reading.root->getStringAttribute ("y"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_EQ (reading.root->getChildByName ("b")->getAllSubText(), juce::String (juce::CharPointer_UTF8 ("<t> \xe2\x82\xac")));
    EXPECT_EQ (reading.root->getNumChildElements(), 5);
}

TEST (OutsideXml, SizeAndDepthAreBounded)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<e>";
    for (int i = 0; i < 300; ++i)
        deep += "</e>";

    EXPECT_FALSE (read (deep));
    EXPECT_TRUE (read (deep, { 1 << 20, 300 }));
    EXPECT_FALSE (read ("<r>0123456789</r>", { 10, 10 }));
    EXPECT_FALSE (read (""));
    EXPECT_FALSE (read ("<a/><b/>"));
    EXPECT_FALSE (read ("text only"));

    std::string manyAttributes = "<r";
    for (int i = 0; i < 5000; ++i)
        manyAttributes += " a" + std::to_string (i) + "=\"1\"";
    manyAttributes += "/>";
    EXPECT_FALSE (read (manyAttributes));
}

TEST (OutsideXml, TheBoundsThemselvesAreAllowed)
{
    const auto nested = [] (int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e>";
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    };

    EXPECT_TRUE (read (nested (256)));
    EXPECT_FALSE (read (nested (257)));

    const std::string small = "<r>0123456789</r>";
    EXPECT_TRUE (read (small, { small.size(), 10 }));
    EXPECT_FALSE (read (small, { small.size() - 1, 10 }));

    const auto withAttributes = [] (int count) {
        std::string text = "<r";
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"1\"";
        return text + "/>";
    };
    EXPECT_TRUE (read (withAttributes (1024)));
    EXPECT_FALSE (read (withAttributes (1025)));
}

TEST (OutsideXml, WideDocumentsAreReadWhole)
{
    std::string wide = "<r>";
    for (int i = 0; i < 200000; ++i)
        wide += "<e/>";
    wide += "</r>";

    const auto reading = read (wide);
    ASSERT_TRUE (reading);
    EXPECT_EQ (reading.root->getNumChildElements(), 200000);
}

TEST (OutsideXml, FilesAndTextsGoThroughTheSameChecks)
{
    juce::TemporaryFile temporary;
    const auto file = temporary.getFile();
    ASSERT_TRUE (file.replaceWithText ("<r a=\"1\"/>"));
    EXPECT_EQ (core::readXmlFile (file).root->getIntAttribute ("a"), 1);
    EXPECT_FALSE (core::readXmlFile (file, { 5, 10 }));
    EXPECT_FALSE (core::readXmlFile (file.getSiblingFile ("no-such-file.xml")));
    EXPECT_TRUE (core::readXml (juce::String ("<r/>")));
    EXPECT_FALSE (core::readXml (juce::String ("<r><?" "?>s")));
}
