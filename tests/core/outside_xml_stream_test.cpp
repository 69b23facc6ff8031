#include "core/OutsideXml.h"
#include "core/OutsideXmlStream.h"

#include "support/OpenWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace
{
/** Writes the events as text: "<name a=v>" for a start, "</name:text>" for an end. */
struct Transcript final : core::XmlEventHandler
{
    void startElement (std::string_view name, const char* const* attributes) override
    {
        out += "<" + std::string (name);
        for (auto* a = attributes; a != nullptr && *a != nullptr; a += 2)
            out += " " + std::string (a[0]) + "=" + a[1];
        out += ">";
        ++elements;
    }

    void endElement (std::string_view name, std::string_view text) override
    {
        out += "</" + std::string (name) + ":" + std::string (text) + ">";

        if (stopAfter > 0 && elements >= stopAfter && reader != nullptr)
            reader->stop();
    }

    std::string out;
    int elements = 0;
    int stopAfter = 0;
    core::XmlEventReader* reader = nullptr;
};

core::XmlEventReader::Outcome stream (const std::string& bytes, std::string* transcript = nullptr, core::XmlStreamLimits limits = {})
{
    Transcript t;
    core::XmlEventReader reader (t, limits);
    const auto outcome = reader.readBytes (bytes.data(), bytes.size(), "doc.xml");
    if (transcript != nullptr)
        *transcript = t.out;
    return outcome;
}

const std::string applePlist = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                               "<plist version=\"1.0\">\n<dict>\n<key>Composer</key><string>Angus Young, Bon Scott &#38; Malcolm "
                               "&amp; &lt;x&gt; &#xE9;</string>\n<!-- a comment --><key>Empty</key><true/>"
                               "<string>kept<![CDATA[dropped]]></string>\n</dict>\n</plist>\n";
} // namespace

TEST (OutsideXmlStream, HandsElementsAndDecodedTextInOrderWhateverTheChunkSize)
{
    const std::string expected = "<plist version=1.0><dict><key></key:Composer><string></string:Angus Young, Bon Scott & Malcolm & <x> \xC3\xA9>"
                                 "<key></key:Empty><true></true:><string></string:kept></dict:\n></plist:\n>";

    for (const std::size_t chunk : { std::size_t (1) << 20, std::size_t (64), std::size_t (67) })
    {
        SCOPED_TRACE (chunk);
        core::XmlStreamLimits limits;
        limits.chunkBytes = chunk;
        std::string transcript;
        EXPECT_EQ (stream (applePlist, &transcript, limits), core::XmlEventReader::Outcome::done);
        EXPECT_EQ (transcript, expected);
    }
}

TEST (OutsideXmlStream, RefusesWhatTheDocumentReaderRefusesAndOpensNoOtherFile)
{
    juce::TemporaryFile other;
    ASSERT_TRUE (other.getFile().replaceWithText ("<secret/>"));
    zindo::test::OpenWatch watch (other.getFile());
    ASSERT_TRUE (watch.isWatching());

    for (const auto& document : zindo::test::hostileXmlDocuments (other.getFile()))
    {
        SCOPED_TRACE (document.title);
        EXPECT_FALSE (core::readXml (document.bytes.data(), document.bytes.size()));
        EXPECT_EQ (stream (document.bytes), core::XmlEventReader::Outcome::failed);
    }

    EXPECT_FALSE (watch.wasOpened());
}

TEST (OutsideXmlStream, RefusalsNameThePlaceAndTheReason)
{
    struct Case
    {
        const char* title;
        std::string bytes;
        std::int64_t line;
        const char* reason;
    };

    const std::vector<Case> cases {
        { "cut in the middle", "<plist>\n<dict>\n<key>a</key>\n", 4, "no element found" },
        { "not well-formed", "<plist>\n<dict>\n</plist>", 3, "mismatched tag" },
        { "not UTF-8", "<plist>\n<string>caf\xE9</string></plist>", 2, "bytes that are not UTF-8 text" },
        { "an overlong form", "<plist>\n\n<string>\xC0\xAF</string></plist>", 3, "bytes that are not UTF-8 text" },
        { "a surrogate", "<a>\xED\xA0\x80</a>", 1, "bytes that are not UTF-8 text" },
        { "a sequence cut at the end", "<a/>\xE2\x82", 1, "bytes that are not UTF-8 text" },
        { "an internal subset", "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY e \"x\">]>\n<plist>&e;</plist>", 2,
          "a document type declaration with an internal subset" },
        { "a SYSTEM reference", "<!DOCTYPE plist SYSTEM \"file:///etc/passwd\">\n<plist/>", 1, "a document type declaration with a SYSTEM reference" },
        { "an undeclared entity", "<!DOCTYPE plist PUBLIC \"p\" \"u\">\n<plist>&nbsp;</plist>", 2, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        Transcript t;
        core::XmlEventReader reader (t);
        ASSERT_EQ (reader.readBytes (c.bytes.data(), c.bytes.size(), "/music/lib.xml"), core::XmlEventReader::Outcome::failed);
        const auto& failure = reader.getFailure();
        EXPECT_EQ (failure.file, "/music/lib.xml");
        EXPECT_EQ (failure.line, c.line);
        EXPECT_GE (failure.column, 1);
        if (*c.reason != 0)
        {
            EXPECT_EQ (failure.reason, c.reason);
        }
        EXPECT_TRUE (failure.describe().startsWith ("/music/lib.xml:" + juce::String (c.line) + ":")) << failure.describe();
    }
}

TEST (OutsideXmlStream, DepthTextAndSizeAreBoundedPerCaller)
{
    core::XmlStreamLimits limits;
    limits.maximumDepth = 64;
    limits.maximumTextLength = 16;

    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    EXPECT_EQ (stream (deep, nullptr, limits), core::XmlEventReader::Outcome::failed);

    std::string sixtyFour;
    for (int i = 0; i < 64; ++i)
        sixtyFour = "<a>" + sixtyFour + "</a>";
    EXPECT_EQ (stream (sixtyFour, nullptr, limits), core::XmlEventReader::Outcome::done);

    EXPECT_EQ (stream ("<a>0123456789abcdef</a>", nullptr, limits), core::XmlEventReader::Outcome::done);
    EXPECT_EQ (stream ("<a>0123456789abcdefg</a>", nullptr, limits), core::XmlEventReader::Outcome::failed);

    // A sparse file larger than the bound is refused by its size, before a byte is read.
    juce::TemporaryFile sparse;
    {
        juce::FileOutputStream out (sparse.getFile());
        ASSERT_TRUE (out.openedOk());
        out.write ("<a>", 3);
    }
    ASSERT_EQ (::truncate (sparse.getFile().getFullPathName().toRawUTF8(), 3ll << 30), 0);
    Transcript t;
    core::XmlEventReader reader (t);
    EXPECT_EQ (reader.readFile (sparse.getFile()), core::XmlEventReader::Outcome::failed);
    EXPECT_TRUE (reader.getFailure().reason.contains ("larger than")) << reader.getFailure().reason;
    EXPECT_TRUE (t.out.empty());
}

TEST (OutsideXmlStream, AStopFromTheHandlerEndsTheReadingAfterTheCurrentElement)
{
    std::string many = "<list>";
    for (int i = 0; i < 1000; ++i)
        many += "<item>" + std::to_string (i) + "</item>";
    many += "</list>";

    Transcript t;
    core::XmlEventReader reader (t);
    t.reader = &reader;
    t.stopAfter = 4;
    EXPECT_EQ (reader.readBytes (many.data(), many.size()), core::XmlEventReader::Outcome::stopped);
    EXPECT_EQ (t.out, "<list><item></item:0><item></item:1><item></item:2>");

    // A reading starts afresh.
    t.out.clear();
    t.stopAfter = 0;
    EXPECT_EQ (reader.readBytes (many.data(), many.size()), core::XmlEventReader::Outcome::done);

    // A stop before bytes that are not UTF-8 (in the same chunk) is still a stop: a reader that
    // looks at the head of a file only is not told of a fault it never reached.
    const std::string bad = "<list><item>1</item><item>2</item><item>\xe9</item></list>";
    t.out.clear();
    t.stopAfter = 2;
    EXPECT_EQ (reader.readBytes (bad.data(), bad.size()), core::XmlEventReader::Outcome::stopped);
    t.stopAfter = 0;
    EXPECT_EQ (reader.readBytes (bad.data(), bad.size()), core::XmlEventReader::Outcome::failed);
}

TEST (OutsideXmlStream, AMissingFileIsAFailureNamingIt)
{
    Transcript t;
    core::XmlEventReader reader (t);
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-library.xml");
    EXPECT_EQ (reader.readFile (missing), core::XmlEventReader::Outcome::failed);
    EXPECT_EQ (reader.getFailure().file, missing.getFullPathName());
    EXPECT_EQ (reader.getFailure().reason, "the file cannot be opened");
}

TEST (OutsideXmlStream, SkippedContentIsCheckedButNotHandedOn)
{
    struct Skipper final : core::XmlEventHandler
    {
        void startElement (std::string_view name, const char* const*) override
        {
            out += "<" + std::string (name) + ">";
            if (name == "skip")
                reader->skipContent();
        }
        void endElement (std::string_view name, std::string_view text) override { out += "</" + std::string (name) + ":" + std::string (text) + ">"; }
        std::string out;
        core::XmlEventReader* reader = nullptr;
    };

    Skipper s;
    core::XmlEventReader reader (s);
    s.reader = &reader;
    const std::string good = "<a><skip>t<b>u</b><c/></skip><d>v</d></a>";
    EXPECT_EQ (reader.readBytes (good.data(), good.size()), core::XmlEventReader::Outcome::done);
    EXPECT_EQ (s.out, "<a><skip></skip:><d></d:v></a:>");

    s.out.clear();
    const std::string bad = "<a><skip><b>\xff</b></skip></a>";
    EXPECT_EQ (reader.readBytes (bad.data(), bad.size()), core::XmlEventReader::Outcome::failed);
    const std::string mismatched = "<a><skip><b></c></skip></a>";
    EXPECT_EQ (reader.readBytes (mismatched.data(), mismatched.size()), core::XmlEventReader::Outcome::failed);
}
