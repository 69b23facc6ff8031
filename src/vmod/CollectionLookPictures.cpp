#include "vmod/CollectionLookPictures.h"

#include <optional>

namespace vmod::pictures
{

namespace
{
// Our own texts, so JUCE's XML parser may read them.
std::unique_ptr<juce::Drawable> parse (const juce::String& svg)
{
    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);

    jassertfalse;
    return nullptr;
}

juce::String hex (juce::Colour colour)
{
    return "#" + colour.toDisplayString (false);
}

juce::String opacity (juce::Colour colour)
{
    return juce::String (colour.getFloatAlpha(), 3);
}

//==============================================================================
// Quality faces: a disc with a dark rim, two eyes and a mouth that turns from a frown to a
// grin with the level.
struct QualityFace
{
    const char* fill;
    const char* rim;
    const char* mouth;
    bool filledMouth;
};

constexpr QualityFace qualityFaces[] = {
    { "#E82323", "#701010", "M4.8 11.9 Q8 8.3 11.2 11.9", false },
    { "#FF5A00", "#7A2B00", "M5 11.5 Q8 9.6 11 11.5", false },
    { "#FFB400", "#7A5600", "M5.1 11.3 L10.9 10.3", false },
    { "#F0FF00", "#737A00", "M5 10.8 L11 10.8", false },
    { "#96FF00", "#487A00", "M4.8 9.7 Q8 13.2 11.2 9.7", false },
    { "#00FF00", "#007A00", "M4.3 9.1 L11.7 9.1 Q11.5 13.4 8 13.4 Q4.5 13.4 4.3 9.1 Z", true },
};

const char* const unknownQuality = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="1.5" y="1.5" width="13" height="13" rx="3" ry="3" fill="#5A5A5A" stroke="#8C8C8C" stroke-width="1"/>
<path d="M5.7 6.3 Q5.7 3.9 8 3.9 Q10.3 3.9 10.3 6 Q10.3 7.4 9 8.1 Q8 8.7 8 9.9" fill="none" stroke="#E6E6E6"
 stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round"/>
<circle cx="8" cy="12.2" r="1.1" fill="#E6E6E6"/>
</svg>)";

juce::String qualityFace (const QualityFace& face)
{
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)";
    svg << "<circle cx=\"8\" cy=\"8\" r=\"6.9\" fill=\"" << face.fill << "\" stroke=\"" << face.rim << "\" stroke-width=\"0.8\"/>"
        << R"(<circle cx="5.6" cy="6.1" r="1.15" fill="#1A1A1A"/><circle cx="10.4" cy="6.1" r="1.15" fill="#1A1A1A"/>)";

    if (face.filledMouth)
        svg << "<path d=\"" << face.mouth << "\" fill=\"#1A1A1A\"/>";
    else
        svg << "<path d=\"" << face.mouth
            << R"(" fill="none" stroke="#1A1A1A" stroke-width="1.3" stroke-linecap="round" stroke-linejoin="round"/>)";

    return svg + "</svg>";
}

//==============================================================================
// The frame icons: the frame's outline is thin and dark, the mark a heavier grey.
const char* frameMarkPath (FrameMark mark)
{
    switch (mark)
    {
        case FrameMark::add: return "M16 10 V22 M10 16 H22";
        case FrameMark::clear: return "M11.5 11.5 L20.5 20.5 M20.5 11.5 L11.5 20.5";
        case FrameMark::minus: return "M10 16 H22";
    }

    return "";
}

juce::String frameIcon (const char* markPath, juce::Colour markColour, std::optional<juce::Colour> fill)
{
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">)";
    svg << R"(<rect x="4.5" y="4.5" width="23" height="23" rx="4" ry="4" stroke="#4E4E4E" stroke-width="0.8665")";

    if (fill.has_value())
        svg << " fill=\"" << hex (*fill) << "\" fill-opacity=\"" << opacity (*fill) << "\"/>";
    else
        svg << " fill=\"none\"/>";

    svg << "<path d=\"" << markPath << "\" fill=\"none\" stroke=\"" << hex (markColour) << "\" stroke-opacity=\""
        << opacity (markColour) << R"(" stroke-width="2.4" stroke-linecap="round"/>)";
    return svg + "</svg>";
}

const juce::Colour frameMarkColour (0xff808080);
const juce::Colour frameHoverFill = juce::Colours::white.withAlpha (0.1f);

//==============================================================================
// The automatic playback's faces. Each glyph is drawn in the colour GLYPH, on a rounded face
// whose shading tells off from on and normal from hovered and pressed.
struct AutoplayGlyph
{
    const char* name;
    int width;
    const char* shapes;
};

const AutoplayGlyph autoplayGlyphs[] = {
    // A play triangle and the letters M, I, X.
    { "Autoplay-Play", 64,
      R"(<path d="M12 10 L21 16 L12 22 Z" fill="GLYPH"/>
<path d="M26 21 V11 L30.5 17 L35 11 V21 M39 11 V21 M43 11 L51 21 M51 11 L43 21" fill="none" stroke="GLYPH" stroke-width="2"
 stroke-linecap="round" stroke-linejoin="round"/>)" },
    // The letter of the deck the next track goes to over a small down triangle: A, or B when on.
    { "Autoplay-Target", 24,
      R"(<path d="LETTER" fill="none" stroke="GLYPH" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
<path d="M8 19 H16 L12 24 Z" fill="GLYPH"/>)" },
    // A bar and two triangles pointing back.
    { "Autoplay-Prev", 64,
      R"(<path d="M23 10 V22" fill="none" stroke="GLYPH" stroke-width="2.2" stroke-linecap="round"/>
<path d="M33 10 L25 16 L33 22 Z M41 10 L33 16 L41 22 Z" fill="GLYPH"/>)" },
    // Two triangles pointing forward and a bar.
    { "Autoplay-Next", 64,
      R"(<path d="M41 10 V22" fill="none" stroke="GLYPH" stroke-width="2.2" stroke-linecap="round"/>
<path d="M23 10 L31 16 L23 22 Z M31 10 L39 16 L31 22 Z" fill="GLYPH"/>)" },
    // A loop of two arrows.
    { "Autoplay-Repeat", 64,
      R"(<path d="M22 19 V14 Q22 11 25 11 H38 M42 13 V18 Q42 21 39 21 H26" fill="none" stroke="GLYPH" stroke-width="2"
 stroke-linecap="round"/>
<path d="M37 7.5 L42 11 L37 14.5 Z M27 17.5 L22 21 L27 24.5 Z" fill="GLYPH"/>)" },
    // Two arrows that cross.
    { "Autoplay-Shuffle", 64,
      R"(<path d="M20 11 H26 L37 21 H41 M20 21 H26 L37 11 H41" fill="none" stroke="GLYPH" stroke-width="2"
 stroke-linecap="round" stroke-linejoin="round"/>
<path d="M40 7.5 L45 11 L40 14.5 Z M40 17.5 L45 21 L40 24.5 Z" fill="GLYPH"/>)" },
    // The letters S, Y, N, C.
    { "Autoplay-Sync", 64,
      R"(<path d="M21 12.2 Q20 11 18 11 Q15 11 15 13.5 Q15 16 18 16 Q21 16 21 18.5 Q21 21 18 21 Q16 21 15 19.8
 M24 11 L27.5 16 L31 11 M27.5 16 V21 M34 21 V11 L40 21 V11 M49 12.4 Q47.6 11 46 11 Q43 11 43 16 Q43 21 46 21 Q47.6 21 49 19.6"
 fill="none" stroke="GLYPH" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)" },
};

const char* const targetLetterA = "M7 15 L12 5 L17 15 M9 11.2 H15";
const char* const targetLetterB = "M8 5 V15 H12.8 Q16.3 15 16.3 12.4 Q16.3 10 12.8 10 H8 M8 5 H12.3 Q15.3 5 15.3 7.5 Q15.3 10 12.3 10";

struct FaceShade
{
    const char* top;
    const char* bottom;
};

// Off: dark, lighter when hovered, the shading turned over when pressed; on: light the same way.
FaceShade shadeOf (AutoplayFace face, bool on)
{
    if (on)
        switch (face)
        {
            case AutoplayFace::normal: return { "#E2E7ED", "#B4BBC4" };
            case AutoplayFace::over: return { "#F3F6F9", "#C8CFD7" };
            case AutoplayFace::down: return { "#A9B0B8", "#D6DCE3" };
        }

    switch (face)
    {
        case AutoplayFace::normal: return { "#3A3D42", "#1A1C1F" };
        case AutoplayFace::over: return { "#4B4F55", "#25282C" };
        case AutoplayFace::down: return { "#151719", "#2E3135" };
    }

    return { "#3A3D42", "#1A1C1F" };
}

juce::String autoplayFace (const AutoplayGlyph& glyph, AutoplayFace face, bool on)
{
    const auto shade = shadeOf (face, on);
    const juce::String width (glyph.width);
    juce::String svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"32\" viewBox=\"0 0 " << width << " 32\">"
        << "<defs><linearGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"2\" x2=\"0\" y2=\"30\">"
        << "<stop offset=\"0\" stop-color=\"" << shade.top << "\"/><stop offset=\"1\" stop-color=\"" << shade.bottom << "\"/>"
        << "</linearGradient></defs>"
        << "<rect x=\"1.5\" y=\"1.5\" width=\"" << juce::String (glyph.width - 3) << "\" height=\"29\" rx=\"4\" ry=\"4\""
        << " fill=\"url(#face)\" stroke=\"#0B0B0B\" stroke-width=\"1\"/>"
        // A faint light edge along the top, as on a raised key.
        << "<path d=\"M5 2.5 H" << juce::String (glyph.width - 5) << "\" stroke=\"#FFFFFF\" stroke-opacity=\""
        << (face == AutoplayFace::down ? "0.04" : "0.12") << "\" stroke-width=\"1\"/>"
        << juce::String (glyph.shapes)
               .replace ("LETTER", on ? targetLetterB : targetLetterA)
               .replace ("GLYPH", on ? "#333333" : "#DCE3EC")
        << "</svg>";
    return svg;
}
} // namespace

//==============================================================================
std::unique_ptr<juce::Drawable> createQualityIcon (int level)
{
    if (level == 1)
        return parse (unknownQuality);

    if (level < 2 || level > 7)
        return nullptr;

    return parse (qualityFace (qualityFaces[level - 2]));
}

std::unique_ptr<juce::Drawable> createFrameIcon (FrameMark mark, bool hovered)
{
    return parse (frameIcon (frameMarkPath (mark), frameMarkColour,
                             hovered ? std::optional<juce::Colour> (frameHoverFill) : std::nullopt));
}

std::unique_ptr<juce::Drawable> createMinusIcon (juce::Colour mark, juce::Colour hoverFill, bool hovered)
{
    return parse (frameIcon (frameMarkPath (FrameMark::minus), mark,
                             hovered ? std::optional<juce::Colour> (hoverFill) : std::nullopt));
}

std::unique_ptr<juce::Drawable> createValidateFace (bool hovered)
{
    juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 32">)";
    svg << R"(<rect x="4.5" y="4.5" width="55" height="23" rx="4" ry="4" stroke="#4E4E4E" stroke-width="0.8665")"
        << (hovered ? R"( fill="#FFFFFF" fill-opacity="0.1"/>)" : R"( fill="none"/>)")
        << R"(<ellipse cx="25" cy="16" rx="4.3" ry="5.6" fill="none" stroke="#808080" stroke-width="2.2"/>)"
        << R"(<path d="M34 10.4 V21.6 M40.5 10.4 L34.6 16.4 L40.8 21.6" fill="none" stroke="#808080" stroke-width="2.2")"
        << R"( stroke-linecap="round" stroke-linejoin="round"/>)"
        << "</svg>";
    return parse (svg);
}

std::unique_ptr<juce::Drawable> createAutoplayFace (const juce::String& name, AutoplayFace face, bool on)
{
    for (const auto& glyph : autoplayGlyphs)
        if (name == glyph.name)
            return parse (autoplayFace (glyph, face, on));

    return nullptr;
}

} // namespace vmod::pictures
