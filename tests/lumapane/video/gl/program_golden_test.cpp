#include "ProgramRender.h"

#include "video/ResourceArchive.h"
#include "video/ShaderUri.h"

#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>

namespace zindo::test
{
namespace
{
using reference::Parameters;

struct Entry
{
    const char* name;
    const char* base;
    Parameters parameters;
    const char* alphamap = "";
    const char* addressing = "";
};

/** The transition catalogue: each entry's program and the values its address gives. */
const std::vector<Entry>& transitionCatalogue()
{
    static const Parameters white { { "flashR", 1 }, { "flashG", 1 }, { "flashB", 1 }, { "flashA", 1 } };
    static const std::vector<Entry> entries {
        { "Screen", "brelvox_transition_screen", {} },
        { "Fade", "brelvox_transition_fade", {} },
        { "Additive", "brelvox_transition_add", {} },
        { "Multiply", "brelvox_transition_multiply", {} },
        { "Upfaders Only", "brelvox_transition_volume", {} },
        { "Ripple", "brelvox_transition_ripple", { { "time", 0.7f } }, "", "Mirror" },
        { "Pixelate", "brelvox_transition_pixelate", {} },
        { "RGB Shift", "brelvox_transition_rgbshift", {} },
        { "Flash", "brelvox_transition_flash", white },
        { "Strobe", "brelvox_transition_screen", {} },
        { "Strobe Inverse", "brelvox_transition_screen", {} },
        { "Subliminal", "brelvox_transition_screen", {} },
        { "Boxes", "brelvox_transition_alphamap", {}, "transition/boxes.png" },
        { "Plasma", "brelvox_transition_alphamap", {}, "transition/plasma.png" },
        { "Push H.", "brelvox_transition_push", { { "direction", 0.0f } } },
        { "Push H. (invert)", "brelvox_transition_push", { { "direction", 0.5f } } },
        { "Push V.", "brelvox_transition_push", { { "direction", 0.25f } } },
        { "Push V. (invert)", "brelvox_transition_push", { { "direction", 0.75f } } },
        { "Push Swap", "brelvox_transition_swap", {} },
        { "Compress H.", "brelvox_transition_compress", { { "direction", 0.0f } } },
        { "Compress H. (invert)", "brelvox_transition_compress", { { "direction", 0.5f } } },
        { "Compress V.", "brelvox_transition_compress", { { "direction", 0.25f } } },
        { "Compress V. (invert)", "brelvox_transition_compress", { { "direction", 0.75f } } },
        { "Elastic H.", "brelvox_transition_elastic", { { "direction", 0.0f } } },
        { "Elastic V.", "brelvox_transition_elastic", { { "direction", 0.5f } } },
        { "Wipe H.", "brelvox_transition_wipe", { { "softEdge", 0.1f }, { "angle", 0.0f } } },
        { "Wipe H. (invert)", "brelvox_transition_wipe", { { "softEdge", 0.1f }, { "angle", 3.14159265f } } },
        { "Wipe V.", "brelvox_transition_wipe", { { "softEdge", 0.1f }, { "angle", -1.57079633f } } },
        { "Wipe V. (invert)", "brelvox_transition_wipe", { { "softEdge", 0.1f }, { "angle", 1.57079633f } } },
        { "Wipe Radar", "brelvox_transition_alphamap", {}, "transition/radar.png" },
        { "Wipe Circle", "brelvox_transition_alphamap", {}, "transition/circlein.png" },
        { "Wipe Circle (invert)", "brelvox_transition_alphamap", {}, "transition/circleout.png" },
        { "Wipe Rainbow H.", "brelvox_transition_wiperainbow", { { "softEdge", 0.6f }, { "angle", 0.0f } } },
        { "Wipe Rainbow H. (invert)", "brelvox_transition_wiperainbow", { { "softEdge", 0.6f }, { "angle", 3.14159265f } } },
        { "Wipe Rainbow V.", "brelvox_transition_wiperainbow", { { "softEdge", 0.6f }, { "angle", -1.57079633f } } },
        { "Wipe Rainbow V. (invert)", "brelvox_transition_wiperainbow", { { "softEdge", 0.6f }, { "angle", 1.57079633f } } },
        { "Wipe Starburst", "brelvox_transition_alphamap", {}, "transition/starburst.png" },
        { "Wipe Twister", "brelvox_transition_alphamap", {}, "transition/twister.png" },
        { "Wipe Waves", "brelvox_transition_alphamap", {}, "transition/waves.png" },
        { "Wipe Alien", "brelvox_transition_alphamap", {}, "transition/alien.png" },
    };
    return entries;
}

bool interpolates (const juce::String& base)
{
    // Programs that sample away from the pixel centres, where the GPU's filtering rounds its
    // weights.
    for (const char* name : { "ripple", "pixelate", "rgbshift", "push", "compress", "elastic", "swap", "alphamap", "wipe" })
        if (base.contains (name))
            return true;
    return false;
}

reference::Image loadAlphamap (const juce::String& name)
{
    const auto bytes = video::ResourceArchive::lookUp (name.replaceCharacter ('/', '\\'));
    const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    reference::Image out (image.getWidth(), image.getHeight());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            out.at (x, y).a = image.getPixelAt (x, y).getFloatAlpha();
    return out;
}

juce::String variant (const char* base, const reference::Routes& routes)
{
    return juce::String (base) + video::routingSuffix ({ routes[0], routes[1], routes[2], routes[3] });
}

using MasterMix = ProgramRenderTest;

TEST_F (MasterMix, EveryCatalogueTransitionMatchesTheModelAcrossTheCrossfader)
{
    // A on the left, B on the right; C and D through at alpha 0, so the through mix runs as well.
    const reference::Routes routes { -1, 1, 0, 0 };
    for (const auto& entry : transitionCatalogue())
    {
        auto drawnInputs = inputs;
        if (*entry.alphamap != 0)
            drawnInputs.alphamap = loadAlphamap (entry.alphamap);
        if (juce::String (entry.addressing) == "Mirror")
            drawnInputs.addressing = reference::Addressing::mirror;

        for (float p : { 0.0f, 0.25f, 0.5f, 1.0f })
        {
            ProgramCase drawn { variant (entry.base, routes), entry.parameters, entry.alphamap, entry.addressing };
            drawn.parameters["progress"] = p;
            drawn.parameters["alphaM"] = 1.0f;
            drawn.parameters["alphaC"] = 0.0f;
            drawn.parameters["alphaD"] = 0.0f;
            const bool filtered = interpolates (entry.base);
            expectMatches (render (drawn), reference::transition (entry.base, routes, drawnInputs, drawn.parameters, width, height),
                           filtered ? 4.0f : 2.0f, 0,
                           juce::String (entry.name) + " p=" + juce::String (p));
        }
    }
}

TEST_F (MasterMix, FadeAveragesAndScreenKeepsBothPicturesWholeAtHalfway)
{
    const reference::Routes routes { -1, 1, 0, 0 };
    const Parameters halfway { { "progress", 0.5f }, { "alphaA", 0.8f }, { "alphaB", 0.6f }, { "alphaC", 0.0f },
                               { "alphaD", 0.0f }, { "alphaM", 1.0f } };
    const auto fade = render ({ variant ("brelvox_transition_fade", routes), halfway });
    const auto screen = render ({ variant ("brelvox_transition_screen", routes), halfway });

    for (auto [x, y] : { std::pair { 3, 4 }, std::pair { 40, 20 }, std::pair { 60, 33 } })
    {
        const auto& a = inputs.units[0].at (x, y);
        const auto& b = inputs.units[1].at (x, y);
        const float wantedFade[] = { (a.r * 0.8f + b.r * 0.6f) / 2, (a.g * 0.8f + b.g * 0.6f) / 2, (a.b * 0.8f + b.b * 0.6f) / 2,
                                     (0.8f + 0.6f) / 2 };
        const float wantedScreen[] = { 1 - (1 - a.r * 0.8f) * (1 - b.r * 0.6f), 1 - (1 - a.g * 0.8f) * (1 - b.g * 0.6f),
                                       1 - (1 - a.b * 0.8f) * (1 - b.b * 0.6f), 1 - (1 - 0.8f) * (1 - 0.6f) };
        const auto& f = fade.at (x, y);
        const auto& s = screen.at (x, y);
        const float gotFade[] = { f.r, f.g, f.b, f.a };
        const float gotScreen[] = { s.r, s.g, s.b, s.a };
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (gotFade[k], wantedFade[k], 2.5f / 255) << "fade at " << x << ", " << y << " channel " << k;
            EXPECT_NEAR (gotScreen[k], wantedScreen[k], 2.5f / 255) << "screen at " << x << ", " << y << " channel " << k;
        }
    }
}

TEST_F (MasterMix, WithEveryInputThroughTheCrossfaderDoesNothing)
{
    const reference::Routes routes { 0, 0, 0, 0 };
    for (const char* base : { "brelvox_transition_push", "brelvox_transition_wipe", "brelvox_transition_alphamap" })
    {
        const Parameters atZero { { "progress", 0.0f }, { "alphaM", 1.0f }, { "blendModeB", 1.0f }, { "blendModeD", 1.0f } };
        auto atOne = atZero;
        atOne["progress"] = 1.0f;
        const auto first = render ({ variant (base, routes), atZero, "transition/boxes.png" });
        const auto second = render ({ variant (base, routes), atOne, "transition/boxes.png" });
        expectMatches (second, first, 0.0f, 0, juce::String (base) + " through, progress 0 against 1");
        expectMatches (first, reference::transition (base, routes, inputs, atZero, width, height), 2.0f, 0,
                       juce::String (base) + " through");
    }
}

TEST_F (MasterMix, LetterboxBarsStayTransparentAndTheMasterLevelScalesOnlyTheColour)
{
    const reference::Routes routes { -1, 1, 0, 0 };
    for (float master : { 0.5f, 0.0f })
    {
        const Parameters letterboxed { { "progress", 0.5f }, { "alphaM", master }, { "alphaC", 0.0f }, { "alphaD", 0.0f },
                                       { "textureRatioA.y", 1.5f }, { "textureRatioB.y", 1.5f } };
        const auto drawn = render ({ variant ("brelvox_transition_fade", routes), letterboxed });
        expectMatches (drawn, reference::transition ("brelvox_transition_fade", routes, inputs, letterboxed, width, height), 2.0f, 0,
                       "letterboxed fade, alphaM " + juce::String (master));

        for (int x = 0; x < width; ++x)
        {
            const auto& bar = drawn.at (x, 1);
            EXPECT_EQ (bar.r + bar.g + bar.b + bar.a, 0.0f) << "the bar at column " << x << " with alphaM " << master;
            const auto& picture = drawn.at (x, height / 2);
            EXPECT_NEAR (picture.a, 1.0f, 1.5f / 255) << "the mix keeps its alpha";
            if (master == 0.0f)
                EXPECT_EQ (picture.r + picture.g + picture.b, 0.0f);
        }
    }
}

TEST_F (MasterMix, InputsOnOneSideAndThroughTheCrossfaderFollowTheirBlendModes)
{
    struct Case { reference::Routes routes; Parameters parameters; const char* label; };
    const Case cases[] = {
        { { -1, 1, -1, 0 }, { { "progress", 0.0f }, { "blendModeC", 0.0f } }, "C left, layered" },
        { { -1, 1, -1, 0 }, { { "progress", 0.0f }, { "blendModeC", 1.0f } }, "C left, blended" },
        { { -1, 1, -1, 1 }, { { "progress", 1.0f }, { "blendModeD", 1.0f } }, "D right, blended" },
        { { 0, 0, 0, 0 }, { { "blendModeA", 1.0f }, { "blendModeB", 1.0f }, { "blendModeC", 1.0f }, { "blendModeD", 1.0f } },
          "all through, blended" },
        { { 0, 0, 0, 0 }, { { "blendModeB", 1.0f }, { "blendModeD", 1.0f } }, "all through, mixed modes" },
        { { -1, 0, 0, 1 }, { { "progress", 0.25f }, { "blendModeB", 1.0f } }, "B and C through over a crossfade" },
        { { 0, 1, -1, 0 }, { { "progress", 0.75f }, { "alphaD", 0.3f } }, "A and D through, layered" },
    };
    for (const auto& c : cases)
    {
        auto parameters = c.parameters;
        parameters["alphaM"] = 1.0f;
        expectMatches (render ({ variant ("brelvox_transition_fade", c.routes), parameters }),
                       reference::transition ("brelvox_transition_fade", c.routes, inputs, parameters, width, height), 2.0f, 0,
                       c.label);
    }
}

//==============================================================================
struct EffectEntry
{
    const char* base;
    Parameters parameters;
    const char* addressing = "";
};

const std::vector<EffectEntry>& effectCatalogue()
{
    static const std::vector<EffectEntry> entries {
        { "brelvox_fx_identity", {} },
        { "brelvox_fx_charcoal", { { "barClock", 0.3f } } },
        { "brelvox_fx_contrastmore", {} },
        { "brelvox_fx_colorEdge", {} },
        { "brelvox_fx_contrastless", {} },
        { "brelvox_fx_array", {}, "Wrap" },
        { "brelvox_fx_zoomBlur", {} },
        { "brelvox_fx_stripes", { { "barClock", 0.1f } } },
        { "brelvox_fx_ripple", { { "barClock", 0.3f } } },
        { "brelvox_fx_bloom", {} },
        { "brelvox_fx_radiaDisplace", { { "divider", 2.0f } }, "Mirror" },
        { "brelvox_fx_radiaDisplace", { { "divider", 4.0f } }, "Mirror" },
        { "brelvox_fx_flash", { { "flashR", 0.0f }, { "flashG", 0.0f }, { "flashB", 0.0f }, { "flashA", 1.0f }, { "barClock", 0.3f } } },
        { "brelvox_fx_flash", { { "barClock", 0.7f } } },
        { "brelvox_fx_swirl", { { "time", 0.3f } } },
        { "brelvox_fx_brick", {} },
        { "brelvox_fx_cathodeRayTube", { { "time", 0.3f } } },
        { "brelvox_fx_timedFade", { { "fxMinEndTime", 0.5f }, { "fxMaxEndTime", 6.0f }, { "fxStartTime", 1.0f }, { "time", 1.4f } } },
        { "brelvox_fx_kaleidoscope", { { "time", 0.3f } }, "Wrap" },
    };
    return entries;
}

reference::Addressing addressingOf (const juce::String& name)
{
    return name == "Wrap" ? reference::Addressing::wrap : name == "Mirror" ? reference::Addressing::mirror : reference::Addressing::border;
}

using Effects = ProgramRenderTest;

TEST_F (Effects, EveryEffectMatchesTheModelAtThreeKnobSettings)
{
    for (const auto& entry : effectCatalogue())
    {
        auto drawnInputs = inputs;
        drawnInputs.addressing = addressingOf (entry.addressing);
        for (float knob : { 0.0f, 0.5f, 1.0f })
        {
            ProgramCase drawn { entry.base, entry.parameters, "", entry.addressing };
            drawn.parameters["intensity"] = knob;
            drawn.parameters["parameter"] = knob;
            drawn.parameters["audioEnergy"] = knob;
            expectMatches (render (drawn), reference::effect (entry.base, drawnInputs, drawn.parameters, width, height), 4.0f, 0,
                           juce::String (entry.base) + " knobs " + juce::String (knob));
        }
    }
}

TEST_F (Effects, QuietKnobsLeaveThePictureAsItIs)
{
    for (const char* base : { "brelvox_fx_array", "brelvox_fx_zoomBlur", "brelvox_fx_charcoal", "brelvox_fx_cathodeRayTube",
                              "brelvox_fx_bloom" })
    {
        const Parameters quiet { { "intensity", 0.0f }, { "parameter", 0.6f }, { "audioEnergy", 0.0f }, { "time", 0.8f },
                                 { "barClock", 0.4f } };
        expectMatches (render ({ base, quiet, "", juce::String (base) == "brelvox_fx_array" ? "Wrap" : "" }), inputs.units[0], 2.0f, 0,
                       juce::String (base) + " at i = 0, e = 0");
    }
    // Bloom at i = 0 whatever the audio.
    expectMatches (render ({ "brelvox_fx_bloom", { { "intensity", 0.0f }, { "audioEnergy", 1.0f } } }), inputs.units[0], 2.0f, 0,
                   "bloom at i = 0");
}

TEST_F (Effects, TimedFadeReachesBlackAtItsEndAndStaysThere)
{
    // Intensity 1: the short end, 0.5 s after the start.
    for (float time : { 10.25f, 10.5f, 11.0f, 60.0f })
    {
        const Parameters at { { "intensity", 1.0f }, { "fxMinEndTime", 0.5f }, { "fxMaxEndTime", 6.0f }, { "fxStartTime", 10.0f },
                              { "time", time } };
        const auto drawn = render ({ "brelvox_fx_timedFade", at });
        expectMatches (drawn, reference::effect ("brelvox_fx_timedFade", inputs, at, width, height), 2.0f, 0,
                       "timed fade at " + juce::String (time));
        if (time >= 10.5f)
            for (const auto& c : drawn.pixels)
                ASSERT_EQ (c.r + c.g + c.b + c.a, 0.0f) << "black at " << time;
    }
}

TEST_F (Effects, FlashWithTheQuarterBarPeriodShowsThePictureThenTheColour)
{
    const Parameters flash { { "intensity", 0.4f }, { "parameter", 0.0f }, { "flashR", 0.0f }, { "flashG", 0.0f },
                             { "flashB", 0.0f }, { "flashA", 1.0f } };
    for (float clock : { 0.05f, 0.2f, 0.3f, 0.45f, 0.55f, 0.7f })
    {
        auto at = flash;
        at["barClock"] = clock;
        const auto drawn = render ({ "brelvox_fx_flash", at });
        const bool firstHalf = std::fmod (clock, 0.25f) < 0.125f;
        reference::Image black (width, height);
        for (auto& c : black.pixels)
            c = { 0, 0, 0, 1 };
        expectMatches (drawn, firstHalf ? inputs.units[0] : black, 2.0f, 0, "flash at bar clock " + juce::String (clock));
    }
}

//==============================================================================
using SamplerMixers = ProgramRenderTest;

TEST_F (SamplerMixers, EveryMixerMatchesTheModel)
{
    for (const char* base : { "brelvox_sampler_mixer_split", "brelvox_sampler_mixer_layered", "brelvox_sampler_mixer_blended" })
        for (const Parameters& parameters : { Parameters {}, Parameters { { "alphaB", 0.5f }, { "textureRatioC.x", 1.4f } } })
            expectMatches (render ({ juce::String (base) + "_AT_CT_BT_DT", parameters }),
                           reference::samplerMixer (base, inputs, parameters, width, height), 2.0f, 0, base);
}

TEST_F (SamplerMixers, SplitWithOnlyPadAFillsOneQuarter)
{
    const Parameters onlyA { { "alphaB", 0.0f }, { "alphaC", 0.0f }, { "alphaD", 0.0f } };
    const auto drawn = render ({ "brelvox_sampler_mixer_split_AT_CT_BT_DT", onlyA });
    expectMatches (drawn, reference::samplerMixer ("brelvox_sampler_mixer_split", inputs, onlyA, width, height), 2.0f, 0, "split, pad A");

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& c = drawn.at (x, y);
            if (x < width / 2 && y < height / 2)
                EXPECT_GT (c.a, 0.5f) << x << ", " << y;
            else
                EXPECT_EQ (c.r + c.g + c.b + c.a, 0.0f) << x << ", " << y;
        }
}

TEST_F (SamplerMixers, AKeyedPadIsTransparentNearItsKeyColourAndPartlyBetweenTheTolerances)
{
    // Pad A's colour at its centre is the key.
    const auto key = inputs.units[0].at (width / 2, height / 2);
    const Parameters keyed { { "alphaB", 0.0f }, { "alphaC", 0.0f }, { "alphaD", 0.0f }, { "samplerKeyAIsActive", 1.0f },
                             { "samplerKeyA.r", key.r }, { "samplerKeyA.g", key.g }, { "samplerKeyA.b", key.b },
                             { "samplerKeyAToleranceParam1", 0.05f }, { "samplerKeyAToleranceParam2", 0.15f } };
    const auto drawn = render ({ "brelvox_sampler_mixer_layered_AT_CT_BT_DT", keyed });
    expectMatches (drawn, reference::samplerMixer ("brelvox_sampler_mixer_layered", inputs, keyed, width, height), 2.0f, 0, "keyed pad");

    EXPECT_EQ (drawn.at (width / 2, height / 2).a, 0.0f) << "the key colour itself";
    EXPECT_NEAR (drawn.at (2, 2).a, 1.0f, 1.5f / 255) << "a colour far from the key";
    int partial = 0;
    for (const auto& c : drawn.pixels)
        partial += c.a > 0.05f && c.a < 0.95f ? 1 : 0;
    EXPECT_GT (partial, 0) << "between the tolerances the pad is partly transparent";

    auto off = keyed;
    off["samplerKeyAIsActive"] = 0.5f;
    EXPECT_NEAR (render ({ "brelvox_sampler_mixer_layered_AT_CT_BT_DT", off }).at (width / 2, height / 2).a, 1.0f, 1.5f / 255)
        << "the key applies only when its switch is exactly 1";
}

TEST_F (SamplerMixers, BlendedWithEveryPadTransparentGivesTransparentBlack)
{
    const Parameters none { { "alphaA", 0.0f }, { "alphaB", 0.0f }, { "alphaC", 0.0f }, { "alphaD", 0.0f } };
    const auto drawn = render ({ "brelvox_sampler_mixer_blended_AT_CT_BT_DT", none });
    for (const auto& c : drawn.pixels)
        ASSERT_EQ (c.r + c.g + c.b + c.a, 0.0f);
    for (const auto& c : reference::samplerMixer ("brelvox_sampler_mixer_blended", inputs, none, width, height).pixels)
        ASSERT_EQ (c.r + c.g + c.b + c.a, 0.0f) << "the model agrees";
}

//==============================================================================
using ProgramSet = ProgramRenderTest;

TEST_F (ProgramSet, TheArchiveServesEveryProgramAndEachCompiles)
{
    juce::StringArray names;
    for (const char* base : { "alphamap", "compress", "elastic", "fade", "flash", "mozaic", "pixelate", "push", "rgbshift", "ripple",
                              "swap", "wipe", "wiperainbow", "zoom", "volume", "screen", "multiply", "add" })
        for (const auto& suffix : video::routingVariantSuffixes())
            names.add (juce::String ("brelvox_transition_") + base + suffix);
    ASSERT_EQ (names.size(), 18 * 16);
    for (const char* fx : { "array", "zoomBlur", "bloom", "brick", "cathodeRayTube", "charcoal", "colorEdge", "contrastless",
                            "contrastmore", "flash", "kaleidoscope", "radiaDisplace", "ripple", "stripes", "swirl", "timedFade" })
        names.add (juce::String ("brelvox_fx_") + fx);
    for (const char* mixer : { "split", "layered", "blended" })
        names.add (juce::String ("brelvox_sampler_mixer_") + mixer + "_AT_CT_BT_DT");
    names.add ("brelvox_fx_identity");

    juce::StringArray failed;
    onRenderThread ([&]
    {
        auto& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
        for (const auto& name : names)
        {
            auto program = programs.getByName (name.toStdString(), Ogre::RGN_AUTODETECT);
            if (program == nullptr)
            {
                failed.add (name + " (not served)");
                continue;
            }
            program->load();
            auto* delegate = program->_getBindingDelegate();
            if (delegate == nullptr)
                failed.add (name + " (no GLSL delegate)");
            else if (! delegate->isLoaded() || delegate->hasCompileError())
                failed.add (name + " (loaded " + juce::String ((int) delegate->isLoaded()) + ", compile error "
                            + juce::String ((int) delegate->hasCompileError()) + ")");
        }
    });
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString (", ");

    const auto log = folder.getChildFile ("engine.log").loadFileAsString();
    EXPECT_FALSE (log.containsIgnoreCase ("compile error")) << log;
    EXPECT_FALSE (log.containsIgnoreCase ("error:")) << log;
    EXPECT_FALSE (log.contains ("ERROR")) << log;
}

} // namespace
} // namespace zindo::test
