#include "video/ResourceArchive.h"

#include <OgreException.h>

#include <gtest/gtest.h>

namespace
{

juce::StringArray expectedNames()
{
    juce::StringArray names;
    const auto sets = juce::StringArray::fromTokens (
        "colors fx_array fx_bloom fx_brick fx_cathodeRayTube fx_charcoal fx_colorEdge fx_contrastless fx_contrastmore "
        "fx_flash fx_identity fx_kaleidoscope fx_lenseDistortion fx_radiaDisplace fx_ripple fx_stripes fx_swirl "
        "fx_timedFade fx_volume fx_waveLine fx_zoomBlur sampler_mixer_blended sampler_mixer_layered sampler_mixer_split "
        "sandbox transition_alphamap transition_compress transition_elastic transition_fade transition_flash "
        "transition_mozaic transition_pixelate transition_push transition_rgbshift transition_ripple transition_swap "
        "transition_wipe transition_wiperainbow transition_zoom", false);

    for (const auto& set : sets)
        for (const auto* extension : { ".glsl", ".hlsl", ".program" })
            names.add ("brelvox_" + set + extension);

    for (const auto* include : { "finish_transition_fade", "finish_transition_translate", "fx", "pixel_functions",
                                 "transition_variables" })
        for (const auto* extension : { ".glsl", ".hlsl" })
            names.add (juce::String ("brelvox_include_") + include + extension);

    for (const auto* program : { "add", "multiply", "screen", "volume" })
        names.add (juce::String ("brelvox_transition_") + program + ".program");

    names.addTokens ("A-2,34.png A.png B-1,25.png B.png GpuPerf.png transition\\alien.png transition\\boxes.png "
                     "transition\\circlein.png transition\\circleout.png transition\\plasma.png transition\\radar.png "
                     "transition\\starburst.png transition\\twister.png transition\\waves.png videoTeaser.png", false);
    return names;
}

juce::String read (const Ogre::DataStreamPtr& stream)
{
    return juce::String (stream->getAsString());
}

TEST (ResourceArchive, ListsAndFindsEveryNameInOrder)
{
    video::ResourceArchive archive ("ZINDO");
    const auto expected = expectedNames();
    ASSERT_EQ (expected.size(), 146);

    for (const auto& names : { archive.list(), archive.find ("*"), archive.find ("nothing matches this") })
    {
        ASSERT_EQ ((int) names->size(), 146);
        for (int i = 0; i < 146; ++i)
            EXPECT_EQ (juce::String ((*names)[(size_t) i]), expected[i]) << i;
    }

    EXPECT_TRUE (archive.listFileInfo()->empty());

    const auto programs = archive.findFileInfo ("*PROGRAM");
    EXPECT_EQ (programs->size(), 43u) << "the pattern ignores case";
    for (const auto& record : *programs)
    {
        EXPECT_TRUE (juce::String (record.filename).endsWith (".program"));
        EXPECT_EQ (record.archive, &archive);
        EXPECT_GT (record.uncompressedSize, 0u);
        EXPECT_EQ (record.compressedSize, record.uncompressedSize);
    }

    EXPECT_EQ (archive.findFileInfo ("transition?alien.png")->size(), 1u);
    EXPECT_EQ (archive.findFileInfo ("*")->size(), 146u);
    EXPECT_TRUE (archive.isCaseSensitive());
    EXPECT_TRUE (archive.isReadOnly());
    EXPECT_EQ (archive.getType(), "ZINDO");
}

TEST (ResourceArchive, NamesAreCaseSensitiveAndSlashesFindFolders)
{
    video::ResourceArchive archive ("ZINDO");
    EXPECT_TRUE (archive.exists ("transition/alien.png"));
    EXPECT_TRUE (archive.exists ("transition\\alien.png"));
    EXPECT_FALSE (archive.exists ("Transition/alien.png"));
    EXPECT_FALSE (archive.exists ("brelvox_unknown.glsl"));

    const auto unknown = archive.open ("brelvox_unknown.glsl");
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (unknown->size(), 0u);

    // An image comes out byte for byte, positioned at its start.
    const auto image = archive.open ("transition/waves.png");
    const auto bytes = video::ResourceArchive::lookUp ("transition\\waves.png");
    ASSERT_GT (bytes.getSize(), 8u);
    ASSERT_EQ (image->size(), bytes.getSize());
    EXPECT_EQ (image->tell(), 0u);
    juce::MemoryBlock read (image->size());
    image->read (read.getData(), read.getSize());
    EXPECT_EQ (read, bytes);
    EXPECT_EQ (image->getName(), "transition/waves.png");
}

TEST (ResourceArchive, CreationAndRemovalAreRefused)
{
    video::ResourceArchive archive ("ZINDO");
    const auto messageOf = [] (const std::function<void()>& call)
    {
        try { call(); }
        catch (const Ogre::Exception& error) { return juce::String (error.getDescription()); }
        return juce::String ("no exception");
    };

    EXPECT_EQ (messageOf ([&] { archive.create ("x.glsl"); }), "This archive does not support creation of files.");
    EXPECT_EQ (messageOf ([&] { archive.remove ("brelvox_colors.glsl"); }), "This archive does not support removal of files.");
    EXPECT_TRUE (archive.exists ("brelvox_colors.glsl"));
}

TEST (ResourceArchive, IncludesExpandNestedDisappearWhenUnknownAndAnOpenOneEndsTheExpansion)
{
    const std::map<juce::String, juce::String> files {
        { "outer.glsl", "outer-start\r\n#pragma include(\"inner.glsl\");\r\nouter-end\r\n" },
        { "inner.glsl", "inner\r\n" },
        { "self.glsl", "self\r\n#pragma include(self.glsl);\r\n" },
    };
    const auto lookup = [&files] (const juce::String& name)
    {
        const auto found = files.find (name);
        return found != files.end() ? found->second : juce::String();
    };

    struct Case { const char* text; const char* expanded; };
    const Case cases[] = {
        { "a\r\n#pragma include( 'outer.glsl' );\r\nb", "a\r\nouter-start\r\ninner\r\nouter-end\r\nb" },
        { "a\r\n#pragma include(missing.glsl);\r\nb", "a\r\nb" },
        { "#pragma include(inner.glsl);\r\n#pragma include(inner.glsl);\r\n", "inner\r\ninner\r\n" },
        // Line feed alone is no terminator: the directive and all after it stay.
        { "a\n#pragma include(inner.glsl);\nb", "a\n#pragma include(inner.glsl);\nb" },
        { "#pragma include(inner.glsl);\r\n#pragma include(inner.glsl", "inner\r\n#pragma include(inner.glsl" },
        { "no directive", "no directive" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (video::ResourceArchive::expandIncludes (c.text, lookup), c.expanded) << c.text;

    // An include of itself ends too.
    EXPECT_TRUE (video::ResourceArchive::expandIncludes (files.at ("self.glsl"), lookup).startsWith ("self\r\nself\r\n"));

    // The embedded sources come out with their includes expanded, one level down as well.
    video::ResourceArchive archive ("ZINDO");
    const auto source = read (archive.open ("brelvox_fx_identity.glsl"));
    EXPECT_FALSE (source.contains ("#pragma include")) << source;
    EXPECT_TRUE (source.contains ("// brelvox_include_fx"));
    EXPECT_TRUE (source.contains ("vec4 brelvoxScreen"));
}

TEST (ResourceArchive, RoutingUnrollsIntoSixteenNamedBlocks)
{
    const juce::String script = "dropped\r\n#pragma unrollRouting\r\nprogram p%ROUTINGNAME% { defines %ROUTINGDESCRIPTION% }\r\n";
    const auto text = video::ResourceArchive::unrollRouting (script);
    const auto opener = "//" + juce::String::repeatedString ("*", 53) + "\n";

    juce::StringArray blocks;
    for (int from = text.indexOf (opener); from >= 0;)
    {
        const int next = text.indexOf (from + 1, opener);
        blocks.add (text.substring (from, next < 0 ? text.length() : next));
        from = next;
    }

    ASSERT_EQ (blocks.size(), 16);
    EXPECT_TRUE (text.startsWith ("\n" + opener));
    EXPECT_FALSE (text.contains ("dropped"));
    EXPECT_FALSE (text.contains ("unrollRouting"));
    EXPECT_FALSE (text.contains ("%ROUTING"));

    EXPECT_EQ (blocks[0], opener + "//_AL_CL_BR_DR\n//routeA=0,routeC=0,routeB=2,routeD=2\r\n"
                          "program p_AL_CL_BR_DR { defines routeA=0,routeC=0,routeB=2,routeD=2 }\r\n\n");
    EXPECT_TRUE (blocks[1].startsWith (opener + "//_AL_CL_BR_DT\n//routeA=0,routeC=0,routeB=2,routeD=1"));
    EXPECT_TRUE (blocks[2].startsWith (opener + "//_AL_CT_BR_DR\n"));
    EXPECT_TRUE (blocks[4].startsWith (opener + "//_AL_CL_BT_DR\n"));
    EXPECT_TRUE (blocks[15].startsWith (opener + "//_AT_CT_BT_DT\n//routeA=1,routeC=1,routeB=1,routeD=1\r\n"));

    EXPECT_EQ (video::ResourceArchive::unrollRouting ("plain"), "plain");

    // The embedded transitions are served unrolled, all 18 of them.
    video::ResourceArchive archive ("ZINDO");
    int unrolled = 0;
    const auto names = archive.list();
    for (const auto& name : *names)
        if (juce::String (name).endsWith (".program"))
        {
            const auto served = read (archive.open (name));
            if (served.contains ("//_AT_CT_BT_DT"))
                ++unrolled;
            EXPECT_FALSE (served.contains ("unrollRouting")) << name;
        }
    EXPECT_EQ (unrolled, 18);
}

} // namespace
