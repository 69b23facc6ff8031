#include "lube/Value.h"
#include "lube/types/ObjectType.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/Uri.h"
#include "stuff/UriPort.h"

#include <gtest/gtest.h>

namespace
{

using stuff::Path;
using stuff::Uri;
using UriValue = lube::ObjectValType<Uri>;

struct UriCase
{
    const char* text;
    const char* scheme;
    const char* authority;
    int anchor;
    juce::StringArray segments;
    const char* printed;
};

TEST (Uri, TextsParseIntoTheirPartsAndPrintBack)
{
    const UriCase cases[] = {
        { "database-tracks:///Music/", "database-tracks", "", Path::absolute, { "Music" }, "database-tracks:///Music" },
        { "database-tracks://~", "database-tracks", "", Path::home, {}, "database-tracks://~" },
        { "database-tracks://~/Crates", "database-tracks", "", Path::home, { "Crates" }, "database-tracks://~/Crates" },
        { "x://", "x", "", Path::relative, {}, "x://" },
        { "x:///", "x", "", Path::absolute, {}, "x:///" },
        { "remote-tracks://service/My%20Mix/a", "remote-tracks", "service", Path::absolute, { "My Mix", "a" },
          "remote-tracks://service/My%20Mix/a" },
        { "x://host?all", "x", "host", Path::home, {}, "x://host~?all" },
        { "x://host~/a", "x", "host", Path::home, { "a" }, "x://host~/a" },
        { "x://ho%7Est", "x", "ho~st", Path::relative, {}, "x://ho%7Est" },
        // An encoded slash stays inside its segment.
        { "x:///a%2Fb/c", "x", "", Path::absolute, { "a/b", "c" }, "x:///a%2Fb/c" },
        { "x:///%C3%A9t%c3%a9", "x", "", Path::absolute, { juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9") }, "x:///%C3%A9t%C3%A9" },
        // Text that is not an address: the empty one.
        { "x:///a b", "", "", Path::relative, {}, "null://" },
        { "x:///a<b", "", "", Path::relative, {}, "null://" },
        { "x:///a|b", "", "", Path::relative, {}, "null://" },
        { "x:///a{b}", "", "", Path::relative, {}, "null://" },
        { "x:///\xc3\xa9", "", "", Path::relative, {}, "null://" },
        { "1x:///a", "", "", Path::relative, {}, "null://" },
        { "://a", "", "", Path::relative, {}, "null://" },
        { "x:/a", "", "", Path::relative, {}, "null://" },
        { "", "", "", Path::relative, {}, "null://" },
    };

    for (const auto& c : cases)
    {
        const Uri uri (juce::String::fromUTF8 (c.text));
        SCOPED_TRACE (c.text);
        EXPECT_EQ (uri.getScheme(), c.scheme);
        EXPECT_EQ (uri.getAuthority(), c.authority);
        EXPECT_EQ (uri.getPath().getAnchor(), c.anchor);
        EXPECT_EQ (uri.getPath().getSegments(), c.segments);
        EXPECT_EQ (uri.toString(), c.printed);
        if (uri.isNotEmpty())
            EXPECT_EQ (Uri (uri.toString()), uri) << "prints what it reads";
    }
}

TEST (Uri, APathThatDoesNotParseStopsTheReading)
{
    // A raw "#" is forbidden in a segment: the path is invalid and the query is not read.
    const Uri hashed ("x:///a#b?all");
    EXPECT_EQ (hashed.getScheme(), "x");
    EXPECT_FALSE (hashed.isValid());
    EXPECT_EQ (hashed.getPath().getAnchor(), Path::invalid);
    EXPECT_EQ (hashed.getPath().size(), 0);
    EXPECT_EQ (hashed.getQuery(), nullptr);

    // Escapes that are not UTF-8 are no name.
    EXPECT_FALSE (Uri ("x:///%FF").isValid());
    EXPECT_FALSE (Uri ("x:///%C3%28").isValid());
    EXPECT_FALSE (Uri ("x:///%ED%A0%80").isValid()) << "a surrogate";
    EXPECT_FALSE (Uri ("x:///%C0%AF").isValid()) << "an overlong slash";
    EXPECT_FALSE (Uri ("x:///a/%").isValid()) << "a name that decodes to nothing";
    EXPECT_FALSE (Uri ("x:///a/%00b").isValid());

    // The home path cannot climb above the home node.
    EXPECT_FALSE (Uri ("x://~/../..").isValid());
}

TEST (Uri, TheCollectionsFilePathTravelsEncodedInTheAuthority)
{
    const stuff::RepositoryRoot root { "database-tracks", "/srv/coll/main.zindodb" };
    const Uri uri (root, Path ("/Playlists"));

    EXPECT_EQ (uri.toString(), "database-tracks://%2Fsrv%2Fcoll%2Fmain.zindodb/Playlists");

    const Uri read (uri.toString());
    EXPECT_EQ (read.getRoot(), root);
    EXPECT_EQ (read.getPath(), Path ("/Playlists"));

    // The home node's address reads back too, though the home path follows the authority.
    const Uri home (root, Path (Path::home));
    EXPECT_EQ (home.toString(), "database-tracks://%2Fsrv%2Fcoll%2Fmain.zindodb~");
    EXPECT_EQ (Uri (home.toString()), home);
    EXPECT_EQ (Uri (home.toString()).getPath().getAnchor(), Path::home);
}

TEST (Uri, QueriesAreKeptButNeitherPrintedNorCopiedWhileNotValid)
{
    const Uri queried ("x:///a?artist");
    ASSERT_NE (queried.getQuery(), nullptr);
    EXPECT_EQ (queried.getQuery()->serialize(), "");
    EXPECT_EQ (dynamic_cast<const stuff::ParsedQuery&> (*queried.getQuery()).getText(), "artist");
    EXPECT_FALSE (queried.hasQuery());
    EXPECT_FALSE (queried.isValidWithQuery());
    EXPECT_EQ (queried.toString(), "x:///a");

    const Uri copy (queried);
    EXPECT_EQ (copy.getQuery(), nullptr);
    EXPECT_EQ (copy, queried) << "queries are not compared";

    EXPECT_EQ (Uri ("x:///a?%00").getQuery(), nullptr) << "a query that decodes to nothing";
}

TEST (Uri, PercentCodingFollowsUtf8Bytes)
{
    EXPECT_EQ (stuff::encode (juce::String::fromUTF8 ("\xc3\xa9")), "%C3%A9");
    EXPECT_EQ (stuff::encode ("a b-_.~/"), "a%20b-_.~%2F");
    EXPECT_EQ (stuff::encode (juce::String::charToString (0x0a)), "%0A");
    EXPECT_EQ (stuff::decode ("%c3%A9"), juce::String::fromUTF8 ("\xc3\xa9"));

    // Truncated and damaged escapes never read past the text.
    EXPECT_EQ (stuff::decode ("ab%"), "ab");
    EXPECT_EQ (stuff::decode ("ab%4"), juce::String::charToString (0x61) + "b" + juce::String::charToString (4));
    EXPECT_EQ (stuff::decode ("%4zq"), juce::String::charToString (4) + "q");
    EXPECT_EQ (stuff::decode ("ab%00cd"), "ab") << "a 0 byte ends the text";
    EXPECT_EQ (stuff::decode ("%FF"), juce::String::charToString (0xff)) << "not UTF-8: read as Latin-1";

    juce::String strict;
    EXPECT_FALSE (stuff::decodeStrictly ("%FF", strict));
    EXPECT_TRUE (strict.isEmpty());
}

TEST (Path, NormaliseRemovesEachDotDotWithTheSegmentBeforeIt)
{
    struct Case
    {
        juce::StringArray segments, normalised;
    };

    const Case cases[] = {
        { { "a", "b", "..", "c" }, { "a", "c" } },
        { { "a", "b", "..", ".." }, { "a", "b" } },
        { { "a", ".", "b" }, { "a", ".", "b" } },
        { { "..", "a" }, { "a" } },
    };

    for (const auto& c : cases)
    {
        Path path (Path::absolute);

        for (const auto& s : c.segments)
            path.appendSegment (s);

        path.normalise();
        EXPECT_EQ (path.getSegments(), c.normalised) << c.segments.joinIntoString ("/");
    }
}

TEST (Path, ValidityFollowsTheAnchorAndTheDepth)
{
    EXPECT_TRUE (Path ("../a").isValid()) << "a relative path may climb";
    EXPECT_EQ (Path ("../a").getSegments(), juce::StringArray ({ "..", "a" }));
    EXPECT_FALSE (Path ("~/../..").isValid());
    EXPECT_EQ (Path ("~/../..").getDepth(), -2);
    EXPECT_FALSE (Path ("/..").isValid());
    EXPECT_TRUE (Path ("").isValid());
    EXPECT_EQ (Path ("").getAnchor(), Path::home);
    EXPECT_EQ (Path ("./a").toString(), "a");
    EXPECT_EQ (Path ("/a//b/").getSegments(), juce::StringArray ({ "a", "b" }));
    EXPECT_TRUE (Path ("/a/b").isCanonical());
    EXPECT_FALSE (Path ("/a/./b").isCanonical());
    EXPECT_TRUE (Path().isEmptyRelative());
    EXPECT_FALSE (Path ("a\\b").isValid());
}

TEST (Path, MakeAbsolutePrependsTheHomeOrTheBaseAndNormalises)
{
    const Path home ("/Music"), base ("/Playlists/Club");

    auto fromHome = Path ("~/../Playlists");
    fromHome.makeAbsolute (home, base);
    EXPECT_EQ (fromHome.toString(), "/Playlists");

    auto fromBase = Path ("../Warm-up");
    fromBase.makeAbsolute (home, base);
    EXPECT_EQ (fromBase.toString(), "/Playlists/Warm-up");

    auto absolute = Path ("/a/../b");
    absolute.makeAbsolute (home, base);
    EXPECT_EQ (absolute.toString(), "/a/../b") << "an absolute path stays";
}

TEST (Uri, WithinComparesTheOthersPathAsAPrefix)
{
    const Uri playlists ("database-tracks:///Playlists/");
    const Uri club ("database-tracks:///Playlists/Club");

    EXPECT_TRUE (club.isWithin (playlists, true));
    EXPECT_TRUE (club.isWithin (playlists, false));
    EXPECT_FALSE (playlists.isWithin (club, true));
    EXPECT_TRUE (club.isWithin (Uri ("database-tracks://"), true)) << "the empty relative path holds everything";
    EXPECT_FALSE (club.isWithin (Uri ("database-tracks://other/Playlists"), true));
    EXPECT_TRUE (club.isWithin (Uri ("database-tracks://other/Playlists"), false));
    EXPECT_FALSE (club.isWithin (Uri ("file-tracks:///Playlists"), false));

    const auto moved = club.withAuthority ("/c.zindodb");
    EXPECT_EQ (moved.getAuthority(), "/c.zindodb");
    EXPECT_EQ (moved.getPath(), club.getPath());
    EXPECT_EQ (moved.withoutAuthority(), club);
}

TEST (Uri, IsAClonableSerialisableObject)
{
    const Uri uri ("database-tracks:///Playlists/");
    EXPECT_EQ (uri.getClassName(), "Uri");
    EXPECT_TRUE (uri.isSerializable());
    EXPECT_TRUE (uri.isClonableObject());
    EXPECT_EQ (uri.serialize(), "database-tracks:///Playlists");

    core::Ref<Uri> copy (uri.clone());
    EXPECT_EQ (*copy, uri);

    Uri assigned ("x:///a");
    assigned = Uri();
    EXPECT_TRUE (assigned.isEmpty());
    EXPECT_TRUE (assigned.getPath().isEmptyRelative());
}

TEST (Uri, EveryValueOwnsItsOwnAddress)
{
    const Uri uri ("file-tracks:///music/a.mp3");
    lube::Value value (std::in_place_type<UriValue>, uri);
    EXPECT_EQ (value.toDisplayString(), "file-tracks:///music/a.mp3");

    lube::Value copy (value);
    const auto held = value.getObjectRef<Uri>();
    const auto copied = copy.getObjectRef<Uri>();
    EXPECT_NE (held, copied);
    EXPECT_EQ (*held, *copied);
}

TEST (UriPort, CarriesAnAddressAndItsText)
{
    stuff::UriPort source;
    pipes::Input<stuff::UriPort> input;
    ASSERT_TRUE (input.connectTo (source, true));

    source.setValue (Uri ("remote-tracks://service/id/7"));
    EXPECT_EQ (input.getValue().toString(), "remote-tracks://service/id/7");

    juce::String text;
    EXPECT_TRUE (input.getValueAsString (text));
    EXPECT_EQ (text, "remote-tracks://service/id/7");

    EXPECT_TRUE (source.setValueAsString ("database-tracks:///History/", true));
    EXPECT_EQ (input.getValue().toString(), "database-tracks:///History");

    pipes::Input<pipes::StringPort> other;
    EXPECT_FALSE (other.connectTo (source, true)) << "an address port is not a text port";
}

} // namespace

namespace
{

TEST (Uri, SchemesAreALetterThenLettersDigitsUnderscoresOrHyphens)
{
    for (const auto* scheme : { "a", "a0", "a9", "z_-Z", "A1b2" })
    {
        EXPECT_TRUE (stuff::isValidScheme (scheme)) << scheme;
        EXPECT_EQ (Uri (juce::String (scheme) + ":///x").getScheme(), scheme);
    }

    for (const auto* scheme : { "", "0a", "_a", "a.b", "a+b", "a/b" })
    {
        EXPECT_FALSE (stuff::isValidScheme (scheme)) << scheme;
        EXPECT_TRUE (Uri (juce::String (scheme) + ":///x").isEmpty()) << scheme;
    }
}

TEST (Uri, AssignmentDropsTheFormerQuery)
{
    Uri uri ("x:///a?artist");
    ASSERT_NE (uri.getQuery(), nullptr);
    uri = Uri ("x:///b");
    EXPECT_EQ (uri.getQuery(), nullptr);
}

} // namespace

namespace
{

TEST (PercentCoding, KeepsOnlyLettersDigitsAndFourMarks)
{
    EXPECT_EQ (stuff::encode ("09azAZ-_.~"), "09azAZ-_.~");
    EXPECT_EQ (stuff::encode ("/:@?#%+"), "%2F%3A%40%3F%23%25%2B");
    EXPECT_EQ (stuff::decode ("%0f%Fa%af%AF%09"), stuff::decode ("%0F%FA%AF%AF%09"));
    EXPECT_EQ (stuff::decode ("%41%61%46%66"), "AaFf");
}

TEST (PercentCoding, StrictDecodingTakesWellFormedUtf8Only)
{
    struct Case
    {
        const char* text;
        bool wellFormed;
    };

    const Case cases[] = {
        { "%C2%80", true },         // the lowest two-byte character
        { "%F0%9F%8E%B5", true },   // four bytes
        { "%ED%9F%BF", true },      // just below the surrogates
        { "%EE%80%80", true },      // just above them
        { "%F4%8F%BF%BF", true },   // the highest character
        { "%C1%BF", false },        // overlong
        { "%E0%80%80", false },     // overlong
        { "%F0%80%80%80", false },  // overlong
        { "%ED%A0%80", false },     // a surrogate
        { "%F4%90%80%80", false },  // above U+10FFFF
        { "%F8%88%80%80%80", false }, // a five-byte lead
        { "%80", false },           // a lone continuation
        { "%E2%82", false },        // cut short
        { "%E2%28%A1", false },     // not a continuation
    };

    for (const auto& c : cases)
    {
        juce::String decoded ("before");
        EXPECT_EQ (stuff::decodeStrictly (c.text, decoded), c.wellFormed) << c.text;

        if (! c.wellFormed)
            EXPECT_TRUE (decoded.isEmpty()) << c.text;
        else
            EXPECT_EQ (stuff::encode (decoded), c.text);
    }
}

} // namespace

namespace
{

TEST (Uri, EveryValidAddressReadsBackFromItsText)
{
    // Random texts over the accepted characters, weighted towards the ones with a meaning.
    const juce::String alphabet ("ab~/%?:#.2F7E%C3%A9_-!*'();@&=+$,[]\"");
    juce::Random random (20261218);
    int valid = 0;

    for (int i = 0; i < 200000; ++i)
    {
        juce::String text ("x://");
        const auto length = random.nextInt (12);

        for (int k = 0; k < length; ++k)
            text += alphabet[random.nextInt (alphabet.length())];

        const Uri address (text);

        if (! address.isValid())
            continue;

        ++valid;
        const Uri again (address.toString());
        ASSERT_EQ (again, address) << text << " printed " << address.toString();
        ASSERT_EQ (again.toString(), address.toString()) << text;
    }

    EXPECT_GT (valid, 1000);
}

} // namespace
