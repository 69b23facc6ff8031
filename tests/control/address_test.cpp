#include "control/ControlAddress.h"
#include "control/ControlScanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace
{

using control::ControlAddress;
using control::ControlScanner;
using Bytes = std::array<int, 4>;

Bytes bytesOf (const ControlAddress& address)
{
    const auto& b = address.getPayload().bytes;
    return {b[0], b[1], b[2], b[3]};
}

ControlAddress parsed (const char* text)
{
    ControlAddress address;
    EXPECT_TRUE (address.parse (text)) << text;
    return address;
}

std::vector<std::int32_t> kindsOf (const juce::String& text)
{
    lube::StringTextSource source (text);
    std::vector<std::int32_t> kinds;
    juce::String tokenText;
    for (auto kind = 0; kind != ControlScanner::end && kind != ControlScanner::error && kinds.size() < 100;)
        kinds.push_back (kind = ControlScanner::getInstance().nextToken (source, tokenText));
    return kinds;
}

TEST (ControlScanner, ReadsKeywordsAndTwoCharacterSymbolsAsSingleTokens)
{
    using S = ControlScanner;
    EXPECT_EQ (kindsOf ("@ctl .[ .{ .= == . [ nil ctlx true truex th the"),
               (std::vector<std::int32_t>{S::at, S::ctlKeyword, S::dotOpenBracket, S::dotOpenBrace, S::dotEquals,
                                          S::equalEqual, S::dot, S::openBracket, S::nilKeyword, S::identifier,
                                          S::trueKeyword, S::identifier, S::thKeyword, S::identifier, S::end}));
    EXPECT_EQ (kindsOf (".[0.5]"), (std::vector<std::int32_t>{S::dotOpenBracket, S::real, S::closeBracket, S::end}));
}

TEST (ControlScanner, NumbersKeepIntegersApartFromReals)
{
    using S = ControlScanner;
    // Every number the value writer can produce reads as one real token; plain integers stay
    // integers, and "0x" starts a hexadecimal number.
    EXPECT_EQ (kindsOf ("12 -4 0 0x1f 12.5 12. -0.25 0.05 1e-05 1.5e+300"),
               (std::vector<std::int32_t>{S::integer, S::integer, S::integer, S::hexadecimal, S::real, S::real, S::real,
                                          S::real, S::real, S::real, S::end}));
    EXPECT_EQ (kindsOf ("%"), (std::vector<std::int32_t>{S::error}));

    // An exponent that does not finish gives back its characters: the number before it stands.
    EXPECT_EQ (kindsOf ("12.5e"), (std::vector<std::int32_t>{S::real, S::identifier, S::end}));
    EXPECT_EQ (kindsOf ("1e"), (std::vector<std::int32_t>{S::integer, S::identifier, S::end}));
    EXPECT_EQ (kindsOf ("1e+ 2"), (std::vector<std::int32_t>{S::integer, S::identifier, S::error}));
}

struct ReadCase
{
    const char* text;
    std::int32_t space;
    Bytes bytes;
    const char* written;
};

TEST (ControlAddress, ReadsAndWritesTheCanonicalText)
{
    using A = ControlAddress;
    const ReadCase cases[] = {
        {"@ctl[0x1][@][*][0x2]", A::controlSpace, {1, 0xfe, 0xff, 2}, "@ctl[0x1][@][*][0x2]"},
        {"[0x1][0x2][0x0][0x5]", A::controlSpace, {1, 2, 0, 5}, "@ctl[0x1][0x2][][0x5]"},
        {"@ctl[300][-4][][0x12]", A::controlSpace, {0xff, 0, 0, 0x12}, "@ctl[*][][][0x12]"},
        {"@ctl[99999999999][0xFFFFFFFFFF][254][1]", A::controlSpace, {0xff, 0xff, 0xfe, 1}, "@ctl[*][*][@][0x1]"},
        {"@app[0x10000000]", A::applicationSpace, {0xff, 0xff, 0xff, 0x0f}, "@app[*]"},
        {"@app[0x1001]", A::applicationSpace, {1, 0x10, 0, 0}, "@app[0x1001]"},
        {"@cmd[0x3][]", A::commandSpace, {3, 0, 0, 0}, "@cmd[0x3][]"},
        {"@mod[0xe]", A::modifierSpace, {14, 0, 0, 0}, "@mod[@]"},
        {"@reg[0x20]", A::registerSpace, {15, 0, 0, 0}, "@reg[*]"},
        {" @ctl [0x1] [0x1] [] [0x12] and more", A::controlSpace, {1, 1, 0, 0x12}, "@ctl[0x1][0x1][][0x12]"},
        {"@nil", A::nilSpace, {0, 0, 0, 0}, "@nil"},
        {"@nil[0x3]", A::nilSpace, {0, 0, 0, 0}, "@nil"},
        // app fails after taking "@", "app" and "["; what is left reads as a control address.
        {"@app[[0x1][0x2][0x3][0x4]", A::controlSpace, {1, 2, 3, 4}, "@ctl[0x1][0x2][0x3][0x4]"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto address = parsed (c.text);
        EXPECT_EQ (address.getSpace(), c.space);
        if (c.space != A::nilSpace)
        {
            EXPECT_EQ (bytesOf (address), c.bytes);
        }
        EXPECT_EQ (address.toString(), c.written);
        EXPECT_EQ (parsed (c.written), address);
    }
}

TEST (ControlAddress, AFailedReadLeavesTheAddressUnchanged)
{
    for (const auto* text : {"@ctl[0x1][0x2]", "", "@foo[0x1]", "[0x1][abc][0x1][0x1]", "@app[0x1", "@mod[0x1}",
                             "@ctl[0x1][0x1][0x1][0x1", "ctl[0x1][0x1][0x1][0x1]", "@ctl[0x1.5][][][]"})
    {
        SCOPED_TRACE (text);
        auto address = ControlAddress::makeModifier (3);
        EXPECT_FALSE (address.parse (text));
        EXPECT_EQ (address.getSpace(), ControlAddress::modifierSpace);
        EXPECT_EQ (address.getFamily(), 3);
    }
}

TEST (ControlAddress, OrdersBySpaceThenPayload)
{
    auto nilWithPayload = ControlAddress (1, 2, 3, 4);
    nilWithPayload.setLevel (0, 0);

    const ControlAddress ascending[] = {
        ControlAddress(),
        ControlAddress::makeApplication (5),
        ControlAddress::makeApplication (7),
        parsed ("@cmd[0x1][0x9]"),
        parsed ("@cmd[0x2][0x1]"),
        ControlAddress::makeModifier (14),
        ControlAddress::makeRegister (1),
        ControlAddress (1, 2, 0, 9),
        ControlAddress (1, 0xff, 0, 1),
        ControlAddress (2, 0, 0, 0),
    };

    for (size_t i = 0; i < std::size (ascending); ++i)
        for (size_t j = 0; j < std::size (ascending); ++j)
        {
            SCOPED_TRACE (ascending[i].toString() + " vs " + ascending[j].toString());
            EXPECT_EQ (ascending[i] < ascending[j], i < j);
            EXPECT_EQ (ascending[i] == ascending[j], i == j);
        }

    // Nil addresses are all equal, so a map keeps one entry for them.
    EXPECT_EQ (nilWithPayload, ControlAddress());
    std::map<ControlAddress, int> map{{nilWithPayload, 1}, {ControlAddress(), 2}};
    EXPECT_EQ (map.size(), 1u);
}

TEST (ControlAddress, LevelsWeightsAndPatterns)
{
    struct Case
    {
        const char* text;
        int level;
        std::uint64_t weight;
        bool pattern;
    };
    const Case cases[] = {
        {"@nil", 0, 0, false},
        {"@app[]", 0, 1, false},
        {"@app[0x3]", 1, 1, false},
        {"@app[*]", 1, 268435452, false},
        {"@cmd[0x1][]", 2, 1, false},
        {"@cmd[][0x1]", 3, 1, false},
        {"@cmd[*][*]", 3, 63504, false},
        {"@mod[0x3]", 4, 1, false},
        {"@mod[*]", 4, 12, false},
        {"@reg[@]", 5, 1, false},
        {"@ctl[][][][]", 0, 1, false},
        {"@ctl[0x1][][][]", 6, 1, false},
        {"@ctl[0x1][0x2][][]", 7, 1, false},
        {"@ctl[0x1][0x2][0x3][]", 8, 1, false},
        {"@ctl[][][][0x5]", 9, 1, false},
        {"@ctl[0x1][*][*][0x2]", 9, 63504, true},
        {"@ctl[0x1][@][0x1][0x2]", 9, 1, true},
        {"@ctl[0x1][0x1][][*]", 9, 252, true},
        {"@ctl[*][0x1][][0x5]", 9, 252, false},
        {"@ctl[*][*][*][*]", 9, 4032758016ull, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto address = parsed (c.text);
        EXPECT_EQ (address.getLevel(), c.level);
        EXPECT_EQ (address.getWeight(), c.weight);
        EXPECT_EQ (address.isPattern(), c.pattern);
    }
}

TEST (ControlAddress, SetLevelWritesThePayloadPartOfTheLevel)
{
    ControlAddress address (0, 0, 0, 0);
    address.setLevel (6, 1);
    address.setLevel (7, 2);
    address.setLevel (8, 3);
    address.setLevel (9, 0x104); // one byte: the low one
    EXPECT_EQ (address.toString(), "@ctl[0x1][0x2][0x3][0x4]");

    auto application = ControlAddress::makeApplication (0);
    application.setLevel (1, 0x12345);
    EXPECT_EQ (application.getPayloadWord(), 0x12345u);

    address.setLevel (0, 0);
    EXPECT_EQ (address.getSpace(), ControlAddress::nilSpace);
}

TEST (ControlAddress, SuccessorsCycleThroughTheConcreteValues)
{
    struct Case
    {
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"@mod[0x3]", "@mod[0x4]"},
        {"@mod[@]", "@mod[0x1]"},
        {"@reg[*]", "@reg[0x1]"},
        {"@app[0x7]", "@app[0x8]"},
        {"@cmd[0x1][0x2]", "@cmd[0x1][0x2]"},
        {"@ctl[0x1][0x1][0x1][0xfc]", "@ctl[0x1][0x1][0x1][0xfd]"},
        {"@ctl[0x1][0x1][0x1][0xfd]", "@ctl[0x1][0x1][0x2][0x1]"},
        {"@ctl[0x1][0xfd][@][*]", "@ctl[0x2][0x1][0x1][0x1]"},
        {"@ctl[0xfd][0xfd][0xfd][0xfd]", "@ctl[0x1][0x1][0x1][0x1]"},
    };

    for (const auto& c : cases)
    {
        auto address = parsed (c.from);
        address.next();
        EXPECT_EQ (address.toString(), c.to) << c.from;
    }
}

TEST (ControlAddress, ReadsFromAnOpenStreamAndStopsAfterTheAddress)
{
    lube::StringTextSource source ("@mod[0x2] @ctl[0x1][0x2][][0x3] .=");
    lube::TokenStream tokens (source, ControlScanner::getInstance());

    ControlAddress first, second;
    ASSERT_TRUE (first.parse (tokens));
    ASSERT_TRUE (second.parse (tokens));
    EXPECT_EQ (first, ControlAddress::makeModifier (2));
    EXPECT_EQ (second, ControlAddress (1, 2, 3));
    EXPECT_EQ (tokens.peek(), ControlScanner::dotEquals);
}

} // namespace
