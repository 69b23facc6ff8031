#include "core/OutsideSvg.h"

#include <gtest/gtest.h>

namespace
{

juce::Image render (const juce::String& text, const core::SvgLimits& limits = {})
{
    return core::renderOutsideSvg (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits);
}

juce::String svg (const juce::String& body, const juce::String& size = "width=\"20\" height=\"10\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">" + body
           + "</svg>";
}

juce::String pngAddress (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 4, 4, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    return "data:image/png;base64," + juce::Base64::toBase64 (out.getData(), out.getDataSize());
}

bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) < 8 && std::abs (a.getGreen() - b.getGreen()) < 8
           && std::abs (a.getBlue() - b.getBlue()) < 8 && std::abs (a.getAlpha() - b.getAlpha()) < 8;
}

TEST (OutsideSvg, DrawsTheDocumentAtItsAspectWithinTheSides)
{
    // Red left half, blue right half of a 20 x 10 document.
    const auto picture = render (svg ("<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"
                                      "<rect x=\"10\" width=\"10\" height=\"10\" fill=\"#0000ff\"/>"));
    ASSERT_TRUE (picture.isValid());
    // Small documents are drawn large enough to stay sharp when shown large.
    EXPECT_EQ (picture.getWidth(), 512);
    EXPECT_EQ (picture.getHeight(), 256);
    EXPECT_TRUE (near (picture.getPixelAt (100, 128), juce::Colours::red));
    EXPECT_TRUE (near (picture.getPixelAt (400, 128), juce::Colours::blue));

    // Twice the document's size when that is larger; at most the limit, the aspect kept.
    EXPECT_EQ (render (svg ("", "width=\"600\" height=\"300\"")).getWidth(), 1200);
    const auto large = render (svg ("", "width=\"100000\" height=\"50000\""));
    EXPECT_EQ (large.getWidth(), 4096);
    EXPECT_EQ (large.getHeight(), 2048);
    const auto wide = render (svg ("", "width=\"4000\" height=\"1000\""));
    EXPECT_EQ (wide.getWidth(), 4096);
    EXPECT_EQ (wide.getHeight(), 1024);
    const auto thin = render (svg ("", "width=\"99999999999\" height=\"1e-30\""));
    EXPECT_EQ (thin.getWidth(), 4096);
    EXPECT_EQ (thin.getHeight(), 1);

    // A view box gives the size when the document has none; with neither there is no picture.
    const auto boxed = render (svg ("<rect width=\"4\" height=\"2\" fill=\"#00ff00\"/>", "viewBox=\"0 0 4 2\""));
    EXPECT_EQ (boxed.getHeight(), 256);
    EXPECT_TRUE (near (boxed.getPixelAt (256, 128), juce::Colours::lime));
    EXPECT_TRUE (render (svg ("<rect width=\"4\" height=\"2\"/>", "")).isNull());
    EXPECT_TRUE (render (svg ("", "width=\"0\" height=\"10\"")).isNull());
    EXPECT_TRUE (render (svg ("", "viewBox=\"0 0 10 0\"")).isNull());

    // A document written without its namespace is read as SVG all the same.
    const auto bare = render ("<svg width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" fill=\"#00ff00\"/></svg>");
    EXPECT_TRUE (near (bare.getPixelAt (256, 256), juce::Colours::lime));
}

TEST (OutsideSvg, DocumentsThatBrokeTheFrameworksParserAreDrawnOrRefused)
{
    // Each once crashed, recursed without end or overflowed in JUCE's SVG parser; drawn now,
    // without what the document cannot hold.
    const char* const bodies[] = {
        "<image width=\"4\" height=\"2\" href=\"data:image/png;base64,iVBORw0KGgo=\"/>",
        "<g id=\"a\"><use xlink:href=\"#a\"/></g><use id=\"b\" href=\"#b\"/>",
        "<g id=\"a\"><use href=\"#b\"/></g><g id=\"b\"><use href=\"#a\"/></g><use href=\"#a\"/>",
        "<path d=\"H\"/><path d=\"M\"/><path d=\"M0 0 A\"/>",
        "<path d=\"M0 0 L1 5999999999\" stroke=\"red\"/><rect x=\"-3e9\" width=\"6e9\" height=\"1e30\"/>",
        "<linearGradient id=\"g\" x1=\"-9e9\" x2=\"9e9\"><stop offset=\"1e30\" stop-color=\"red\"/></linearGradient>"
        "<rect width=\"20\" height=\"10\" fill=\"url(#g)\"/>",
        // and one that broke JUCE's single-line writing of the checked tree
        "a<g/>b<g>c<rect width=\"1\" height=\"1\"/></g>",
    };

    for (const auto* body : bodies)
        EXPECT_TRUE (render (svg (body)).isValid()) << body;

    // What the safe XML reader refuses never reaches the renderer; only an svg root is drawn.
    EXPECT_TRUE (render ("<!DOCTYPE svg [<!ENTITY a \"b\">]><svg width=\"4\" height=\"4\">&a;</svg>").isNull());
    EXPECT_TRUE (render ("<html width=\"4\" height=\"4\"/>").isNull());
    EXPECT_TRUE (render (svg ("<rect")).isNull());
    EXPECT_TRUE (core::renderOutsideSvg ("<svg width=\"4\" height=\"4\">\xff</svg>", 30).isNull());
    EXPECT_TRUE (render (svg ("", "width=\"4\" height=\"4\""), { 32 }).isNull());
}

TEST (OutsideSvg, OnlyPicturesTheDocumentHoldsAreDrawn)
{
    const auto at = [] (const juce::String& body) {
        return render (svg (body, "width=\"4\" height=\"4\"")).getPixelAt (256, 256);
    };

    // A PNG the document holds is drawn, whichever href names it and however it is wrapped.
    const auto green = pngAddress (juce::Colours::lime);
    EXPECT_TRUE (near (at ("<image width=\"4\" height=\"4\" href=\"" + green + "\"/>"), juce::Colours::lime));
    juce::String wrapped;
    for (int i = 0; i < green.length(); i += 40)
        wrapped << green.substring (i, i + 40) << "\n ";
    EXPECT_TRUE (near (at ("<image width=\"4\" height=\"4\" xlink:href=\"" + wrapped + "\"/>"), juce::Colours::lime));

    // What the picture's address claims to be does not matter: the checked decoder reads it,
    // and what reaches librsvg is a PNG that says so.
    const auto claimed = "data:image/svg+xml;base64," + green.fromFirstOccurrenceOf (",", false, false);
    EXPECT_TRUE (near (at ("<image width=\"4\" height=\"4\" href=\"" + claimed + "\"/>"), juce::Colours::lime));

    // A file on the machine, a document in an address, style sheets that import or escape
    // their way to one: none is read.
    const auto folder = juce::File::createTempFile ("svg");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("red.png");
    {
        juce::Image red (juce::Image::ARGB, 4, 4, false);
        red.clear (red.getBounds(), juce::Colours::red);
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (red, out));
    }
    const auto redSvg = juce::Base64::toBase64 (svg ("<rect width=\"4\" height=\"4\" fill=\"red\"/>", "width=\"4\" height=\"4\""));

    for (const auto& body : {
             "<image width=\"4\" height=\"4\" href=\"file://" + file.getFullPathName() + "\"/>",
             "<image width=\"4\" height=\"4\" href=\"" + file.getFullPathName() + "\"/>",
             "<image width=\"4\" height=\"4\" href=\"data:image/svg+xml;base64," + redSvg + "\"/>",
             "<image width=\"4\" height=\"4\" href=\"data:;base64," + redSvg + "\"/>",
             "<use href=\"data:image/svg+xml;base64," + redSvg + "#a\"/>",
             juce::String ("<style>@import url(data:text/css,rect{fill:red});</style><rect width=\"4\" height=\"4\"/>"),
             juce::String ("<rect width=\"4\" height=\"4\" style=\"fill:\\72 ed\"/>"),
         })
    {
        const auto pixel = at (body);
        EXPECT_FALSE (pixel.getRed() > 128 && pixel.getGreen() < 64) << body;
    }

    folder.deleteRecursively();
}

} // namespace
