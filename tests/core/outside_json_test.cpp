#include "core/OutsideJson.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

core::JsonDocument parsed (const std::string& bytes, const core::JsonLimits& limits = {})
{
    return core::JsonDocument::parse (bytes.data(), bytes.size(), limits);
}

std::string utf8 (const core::JsonValue& value) { return std::string (value.getStringBytes()); }

std::string nested (int depth) { return std::string ((std::size_t) depth, '[') + std::string ((std::size_t) depth, ']'); }

} // namespace

TEST (OutsideJson, ReadsEveryKindOfValueWithTheirContainersInOrder)
{
    const auto document = parsed (R"( {"a": [1, -2, 3.5e2, true, false, null, "x", {}, []], "b": {"c": "d"}, "": 7} )");
    ASSERT_TRUE (document.isValid()) << document.getError();
    const auto root = document.getRoot();
    ASSERT_TRUE (root.isObject());
    EXPECT_EQ (root.size(), 3u);

    const auto a = root["a"];
    ASSERT_TRUE (a.isArray());
    ASSERT_EQ (a.size(), 9u);
    std::vector<core::JsonKind> kinds;
    for (const auto element : a)
        kinds.push_back (element.getKind());
    using K = core::JsonKind;
    EXPECT_EQ (kinds, (std::vector<K> { K::integer, K::integer, K::real, K::boolean, K::boolean, K::null, K::string, K::object, K::array }));

    auto element = a.begin();
    EXPECT_EQ ((*element).getInteger(), 1);
    EXPECT_EQ ((*++element).getInteger(), -2);
    EXPECT_DOUBLE_EQ ((*++element).getDouble(), 350.0);
    EXPECT_TRUE ((*++element).isTrue());
    EXPECT_FALSE ((*++element).isTrue());

    EXPECT_EQ (utf8 (root["b"]["c"]), "d");
    EXPECT_EQ (root[""].getInteger(), 7) << "an empty name is a name";

    // Absent members and look-ups into values that are no objects read as missing.
    EXPECT_TRUE (root["nope"].isMissing());
    EXPECT_TRUE (root["a"]["c"].isMissing());
    EXPECT_TRUE (root["nope"]["deeper"].isMissing());
    EXPECT_EQ (root["nope"].toString(), "");
    EXPECT_FALSE (root["nope"].isTrue());
    EXPECT_EQ (root["nope"].size(), 0u);

    // The values of an object's members, in order.
    std::vector<core::JsonKind> memberKinds;
    for (const auto value : root)
        memberKinds.push_back (value.getKind());
    EXPECT_EQ (memberKinds, (std::vector<K> { K::array, K::object, K::integer }));
}

TEST (OutsideJson, DecodesEscapesAndSurrogatePairsAndKeepsUtf8)
{
    const auto document = parsed (R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83c\udfb5", "é€🎵", "a\u0041b"])");
    ASSERT_TRUE (document.isValid()) << document.getError();
    auto element = document.getRoot().begin();
    EXPECT_EQ (utf8 (*element), "\"\\/\b\f\n\r\t");
    EXPECT_EQ (utf8 (*++element), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5");
    EXPECT_EQ (utf8 (*++element), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5");
    EXPECT_EQ (utf8 (*++element), "aAb");
    EXPECT_EQ ((*element).toString(), juce::String ("aAb"));

    // A long string with an escape near its end is decoded whole, the bytes after it moved down.
    const std::string plain (100, 'x');
    const auto longer = parsed ("[\"" + plain + "\\n" + plain + "\"]");
    ASSERT_TRUE (longer.isValid());
    EXPECT_EQ (utf8 (*longer.getRoot().begin()), plain + "\n" + plain);
}

TEST (OutsideJson, NumbersKeepTheirMeaningAtTheEdgesOf64Bits)
{
    struct Case
    {
        const char* text;
        core::JsonKind kind;
        double value;
    };

    using K = core::JsonKind;
    const Case cases[] = {
        { "0", K::integer, 0 },
        { "-0", K::integer, 0 },
        { "2147483647", K::integer, 2147483647.0 },
        { "9223372036854775807", K::integer, 9223372036854775807.0 },
        { "-9223372036854775808", K::integer, -9223372036854775808.0 },
        { "9223372036854775808", K::real, 9223372036854775808.0 },
        { "123456789012345678901234567890", K::real, 1.2345678901234568e29 },
        { "1.5", K::real, 1.5 },
        { "-1E-2", K::real, -0.01 },
        { "1e+2", K::real, 100 },
        { "1e-400", K::real, 0 },
    };

    for (const auto& c : cases)
    {
        const auto document = parsed (c.text);
        ASSERT_TRUE (document.isValid()) << c.text << ": " << document.getError();
        EXPECT_EQ (document.getRoot().getKind(), c.kind) << c.text;
        EXPECT_DOUBLE_EQ (document.getRoot().getDouble(), c.value) << c.text;
    }

    EXPECT_EQ (parsed ("-9223372036854775808").getRoot().getInteger(), std::numeric_limits<std::int64_t>::min());

    // As JUCE's parser gives them: int below 2^31 in magnitude, int64 above, doubles.
    EXPECT_TRUE (parsed ("2147483647").getRoot().toVar().isInt());
    EXPECT_TRUE (parsed ("-2147483647").getRoot().toVar().isInt());
    EXPECT_TRUE (parsed ("2147483648").getRoot().toVar().isInt64());
    EXPECT_TRUE (parsed ("-2147483648").getRoot().toVar().isInt64());
    EXPECT_TRUE (parsed ("2.0").getRoot().toVar().isDouble());
    EXPECT_EQ (parsed ("312000").getRoot().toString(), "312000");
}

TEST (OutsideJson, RefusesWhatIsNotStrictJson)
{
    const std::string refused[] = {
        "", " ", "[1,]", "{\"a\": 1,}", "['a']", "[01]", "[1.]", "[.5]", "[-]", "[- 1]", "[1e]", "[+1]", "{a: 1}", "[1] x", "[1][2]",
        "[\"\\x\"]", "[\"\\a\"]", "[\"\\u12\"]", "[\"\\u12g4\"]", "[\"\\ud800\"]", "[\"\\udc00\"]", "[\"\\ud800\\u0041\"]",
        "[\"\\ud800x\"]", "[\"\\u0000\"]", "[\"tab\there\"]", "[\"line\nbreak\"]", "[\"\xc3\x28\"]", "[\"\xc0\xaf\"]",
        "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]", "[\"\xff\"]", "\"\xe2\x82", std::string ("[\"a\0b\"]", 7),
        std::string ("[1]\0", 4), "[true", "[nul]", "[True]", "{\"a\" 1}", "{\"a\": 1 \"b\": 2}", "[1 2]", "/*c*/[]", "[NaN]",
        "[Infinity]", "[1e400]", "[-1e400]", "{\"a\"}", "{\"a\":}", "[", "]", "{", "\"open", "[\"a\\", "\xef\xbb\xbf",
    };

    for (const auto& text : refused)
    {
        const auto document = parsed (text);
        EXPECT_FALSE (document.isValid()) << juce::String::fromUTF8 (text.data(), (int) text.size()).quoted();
        EXPECT_TRUE (document.getRoot().isMissing());
        EXPECT_TRUE (document.getError().startsWith ("at byte ")) << document.getError();
        EXPECT_TRUE (document.getRoot().toVar().isVoid());
    }

    // A byte-order mark before the value is allowed, as the strict UTF-8 reader allows it.
    EXPECT_TRUE (parsed ("\xef\xbb\xbf[]").isValid());
}

TEST (OutsideJson, SizeDepthAndValueCountAreBounded)
{
    EXPECT_TRUE (parsed (nested (256)).isValid());
    EXPECT_FALSE (parsed (nested (257)).isValid());
    EXPECT_FALSE (parsed (std::string (100000, '[')).isValid()) << "no recursion to run out of stack";

    core::JsonLimits small;
    small.maximumBytes = 10;
    EXPECT_TRUE (parsed ("[1,2,3,4]", small).isValid());
    EXPECT_FALSE (parsed ("[1,2,3,4,5]", small).isValid());

    core::JsonLimits few;
    few.maximumValues = 4;
    EXPECT_TRUE (parsed ("[1,2,3]", few).isValid());
    EXPECT_FALSE (parsed ("[1,2,3,4]", few).isValid());
    EXPECT_FALSE (parsed ("{\"a\":1,\"b\":2}", few).isValid()) << "names count as values";

    core::JsonLimits shallow;
    shallow.maximumDepth = 2;
    EXPECT_TRUE (parsed ("[[1]]", shallow).isValid());
    EXPECT_FALSE (parsed ("[[[1]]]", shallow).isValid());
}

TEST (OutsideJson, ARepeatedNameKeepsTheLastValueAsJucesParserDoes)
{
    const auto document = parsed (R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_TRUE (document.isValid());
    EXPECT_EQ (document.getRoot()["a"].getInteger(), 3);

    const auto asVar = document.getRoot().toVar();
    EXPECT_EQ ((int) asVar["a"], 3);
    EXPECT_EQ (asVar.getDynamicObject()->getProperties().size(), 2);
    EXPECT_EQ (juce::JSON::toString (asVar, true), juce::JSON::toString (juce::JSON::parse (R"({"a": 1, "b": 2, "a": 3})"), true));
}

TEST (OutsideJson, AsVarATreeReadsAsJucesParserReadsIt)
{
    const char* text = R"({"id": 12, "big": 3000000000, "bpm": 124.5, "title": "Caf\u00e9 \"live\"", "tags": ["a", null, true],
                          "user": {"id": 7, "name": "dj"}, "empty": {}, "none": []})";
    const auto ours = parsed (text).getRoot().toVar();
    const auto juces = juce::JSON::parse (juce::String::fromUTF8 (text));
    EXPECT_EQ (juce::JSON::toString (ours, true), juce::JSON::toString (juces, true));
    EXPECT_TRUE (ours["id"].isInt());
    EXPECT_TRUE (ours["big"].isInt64());
    EXPECT_TRUE (ours["tags"][1].isVoid());

    // A member with an empty name, which a juce::Identifier cannot hold, is left out.
    EXPECT_EQ (juce::JSON::toString (parsed (R"({"": 1, "b": 2})").getRoot().toVar(), true), juce::JSON::toString (juce::JSON::parse ("{\"b\": 2}"), true));
    EXPECT_EQ (core::parseOutsideJson ("[1, 2]").size(), 2);
    EXPECT_TRUE (core::parseOutsideJson ("[1, 2,]").isVoid());
}
