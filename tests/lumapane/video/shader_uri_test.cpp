#include "video/ShaderUri.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

using Pairs = std::vector<std::pair<juce::String, float>>;

Pairs numbersOf (const video::ShaderUri& uri)
{
    Pairs pairs;
    for (const auto& pair : uri.getPairs())
        pairs.emplace_back (pair.name, pair.number());
    return pairs;
}

TEST (ShaderUri, ReadsBaseNamesPairsAndTheAnimatedMark)
{
    struct Case
    {
        const char* text;
        const char* base;
        Pairs pairs;
        bool animated;
    };

    const std::vector<Case> cases {
        { "brelvox_transition_wipe/?softEdge=0.1&angle=3.14159265", "brelvox_transition_wipe",
          { { "softEdge", 0.1f }, { "angle", 3.14159265f } }, false },
        { "brelvox_fx_swirl/&time=1", "brelvox_fx_swirl", {}, true },
        { "brelvox_transition_screen/?time=1&behaviour=strobe", "brelvox_transition_screen",
          { { "time", 1.0f }, { "behaviour", 0.0f } }, true },
        { "zindo://brelvox_fx_bloom/?a=1", "brelvox_fx_bloom", { { "a", 1.0f } }, false },
        { "zindo:///brelvox_fx_bloom", "brelvox_fx_bloom", {}, false },
        { "brelvox_fx_bloom:extra/?a=2", "brelvox_fx_bloom", { { "a", 2.0f } }, false },
        { "brelvox_fx_identity", "brelvox_fx_identity", {}, false },
        // Pairs without "=" (or with nothing before it) are skipped; a value that is not a number is 0.
        { "p/?lonely&=3&a=x&b=-2.5e1&c=.5&d=1e999&e=nan&f=0x10&g=%2B2&h=3e&i=44E44444444444", "p",
          { { "a", 0.0f }, { "b", -25.0f }, { "c", 0.5f }, { "d", 0.0f }, { "e", 0.0f }, { "f", 0.0f },
            { "g", 2.0f }, { "h", 3.0f }, { "i", 0.0f } }, false },
        // A name given twice is applied twice, in order; only the text after the first "?" is read.
        { "p/?a=1&a=2?b=3", "p", { { "a", 1.0f }, { "a", 2.0f } }, false },
        { "TIME=1", "TIME=1", {}, false },
    };

    for (const auto& c : cases)
    {
        const auto uri = video::ShaderUri::parse (c.text);
        SCOPED_TRACE (c.text);
        EXPECT_TRUE (uri.isValid());
        EXPECT_EQ (uri.getBaseName(), juce::String (c.base));
        EXPECT_EQ (numbersOf (uri), c.pairs);
        EXPECT_EQ (uri.isAnimated(), c.animated);
    }
}

TEST (ShaderUri, DecodesPlusAndPercentAndKeepsALonePercent)
{
    const auto uri = video::ShaderUri::parse ("p/?my+name=%41b%2&%41=%26&t=1%");
    ASSERT_EQ (uri.getPairs().size(), 3u);
    EXPECT_EQ (uri.getPairs()[0].name, "my name");
    EXPECT_EQ (uri.getPairs()[0].text(), "Ab%2");
    EXPECT_EQ (uri.getPairs()[1].name, "A") << "names are decoded too";
    EXPECT_EQ (uri.getPairs()[1].text(), "&") << "a decoded \"&\" splits nothing";
    EXPECT_EQ (uri.getPairs()[2].text(), "1%");
    EXPECT_EQ (uri.getPairs()[2].number(), 1.0f);

    EXPECT_EQ (video::ShaderUri::decode ("%"), "%");
    EXPECT_EQ (video::ShaderUri::decode ("a%4"), "a%4");
    EXPECT_EQ (video::ShaderUri::decode ("%zz+"), "%zz ");
}

TEST (ShaderUri, ADecodedNulEndsNothing)
{
    const auto uri = video::ShaderUri::parse ("p/?a=%002&b=7%00&c%00d=1&e=2");
    ASSERT_EQ (uri.getPairs().size(), 3u) << "a name holding a NUL names no parameter";
    EXPECT_EQ (uri.getPairs()[0].name, "a");
    EXPECT_EQ (uri.getPairs()[0].value.size(), 2u);
    EXPECT_EQ (uri.getPairs()[0].number(), 0.0f) << "\"\\0\" then \"2\" is not the number 2";
    EXPECT_EQ (uri.getPairs()[1].number(), 7.0f);
    EXPECT_EQ (uri.getPairs()[2].name, "e");
}

TEST (ShaderUri, BuildsProgramNamesWithTheRoutingSuffix)
{
    const auto served = [] (const juce::String&) { return true; };
    const video::Routes fadeRoutes { -1, 1, 0, 0 };
    const video::Routes sampler { 0, 0, 0, 0 };
    const video::Routes outOfRange { -1, 2, 0, 5 };

    EXPECT_EQ (video::programNameFor (video::ShaderUri::parse ("brelvox_transition_fade/"), &fadeRoutes, served),
               "brelvox_transition_fade_AL_CT_BR_DT");
    EXPECT_EQ (video::programNameFor (video::ShaderUri::parse ("brelvox_sampler_mixer_split/"), &sampler, served),
               "brelvox_sampler_mixer_split_AT_CT_BT_DT");
    EXPECT_EQ (video::routingSuffix (outOfRange), "_AL_CT_BX_DX");
    EXPECT_EQ (video::programNameFor (video::ShaderUri::parse ("brelvox_fx_bloom/?a=1"), nullptr, served),
               "brelvox_fx_bloom");
}

TEST (ShaderUri, HostileAddressesSelectTheIdentityProgram)
{
    juce::String manyPairs ("brelvox_fx_bloom/?");
    for (int i = 0; i < 100; ++i)
        manyPairs << "p" << i << "=1&";

    const juce::String hostile[] {
        "brelvox_fx_bloom/?a=" + juce::String::repeatedString ("1", 5000),
        manyPairs,
        "/etc/passwd",
        "../x",
        "zindo:///etc/passwd",
        "brelvox_fx_nothing_of_this_name/",
        "brelvox_fx_bloom.glsl",
        "",
    };

    for (const auto& text : hostile)
    {
        SCOPED_TRACE (text.substring (0, 60));
        EXPECT_EQ (video::programNameFor (video::ShaderUri::parse (text), nullptr, video::isArchiveProgram),
                   "brelvox_fx_identity");
    }

    EXPECT_FALSE (video::ShaderUri::parse (manyPairs).isValid()) << "more than 64 pairs is refused whole";
    EXPECT_FALSE (video::ShaderUri::parse (hostile[0]).isValid());
    EXPECT_TRUE (video::ShaderUri::parse (juce::String::repeatedString ("x", 4096)).isValid());

    // The archive's own names and variants are served; a variant the archive does not unroll is not.
    const video::Routes fadeRoutes { -1, 1, 0, 0 };
    const video::Routes outOfRange { -1, 2, 0, 0 };
    EXPECT_EQ (video::programNameFor (video::ShaderUri::parse ("brelvox_transition_fade/"), &fadeRoutes,
                                      video::isArchiveProgram), "brelvox_transition_fade_AL_CT_BR_DT");
    EXPECT_EQ (video::programNameFor (video::ShaderUri::parse ("brelvox_transition_fade/"), &outOfRange,
                                      video::isArchiveProgram), "brelvox_fx_identity");
    EXPECT_EQ (video::programNameFor (video::ShaderUri::parse ("brelvox_fx_bloom/?a=1"), nullptr,
                                      video::isArchiveProgram), "brelvox_fx_bloom");
    EXPECT_FALSE (video::isArchiveProgram ("brelvox_fx_bloom_AL_CT_BR_DT")) << "an effect has no variants";
}

} // namespace
