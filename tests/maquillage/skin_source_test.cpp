#include "maquillage/SkinSource.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

/** A skin held in memory: texts and images by path. */
class MemorySkin : public maquillage::SkinSource
{
public:
    juce::String getRootDocument() override { return getText ("application.xml"); }

    juce::String getText (const juce::String& path) override
    {
        const auto it = texts.find (path);
        return it != texts.end() ? it->second : juce::String();
    }

    juce::Image loadImage (const juce::String& path) override
    {
        const auto it = images.find (path);
        return it != images.end() ? it->second : juce::Image();
    }

    std::unique_ptr<juce::Drawable> createDrawable (const juce::String& path) override
    {
        drawablePaths.add (path);
        return nullptr;
    }

    std::map<juce::String, juce::String> texts;
    std::map<juce::String, juce::Image> images;
    juce::StringArray drawablePaths;
};

juce::Image makeImage (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 4, 3, true);
    image.clear (image.getBounds(), colour);
    return image;
}

} // namespace

TEST (SkinSource, ParametersAreSubstitutedInTheirOrder)
{
    MemorySkin skin;
    skin.texts["css/deck.css"] = "color: COLOR; width: SIZEpx; color: COLOR; Color";
    skin.texts["chain.txt"] = "A";

    EXPECT_EQ (skin.getTextWithParameters (juce::URL ("css/deck.css?COLOR=red&SIZE=12")),
               "color: red; width: 12px; color: red; Color");

    // The second parameter sees what the first left.
    EXPECT_EQ (skin.getTextWithParameters (juce::URL ("chain.txt?A=B&B=done")), "done");
    EXPECT_EQ (skin.getTextWithParameters (juce::URL ("css/deck.css")), skin.texts["css/deck.css"]);
    EXPECT_EQ (skin.getTextWithParameters (juce::URL ("missing.css?A=B")), "");

    // A name the text does not hold changes nothing; non-ASCII values arrive whole.
    EXPECT_EQ (skin.getTextWithParameters (juce::URL ("css/deck.css?NONE=x&SIZE=") .withParameter ("COLOR", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")))),
               juce::String (juce::CharPointer_UTF8 ("color: \xc3\xa9t\xc3\xa9; width: px; color: \xc3\xa9t\xc3\xa9; Color")));

    // A value that holds its name doubles the text at each parameter: past the size of any
    // skin file the document is missing, and just below it, it is whole.
    skin.texts["bomb.xml"] = juce::String::repeatedString ("%a%", 1024);
    juce::URL bomb ("bomb.xml");
    juce::URL nearly ("bomb.xml");

    for (int i = 0; i < 20; ++i)
        bomb = bomb.withParameter ("%a%", "%a%%a%");

    for (int i = 0; i < 11; ++i)
        nearly = nearly.withParameter ("%a%", "%a%%a%");

    EXPECT_EQ (skin.getTextWithParameters (bomb), "");
    EXPECT_EQ (skin.getTextWithParameters (nearly).length(), 3 * 1024 << 11);
}

TEST (SkinSource, ImagesComeFromTheSkinThenFromAnAbsoluteFile)
{
    juce::ScopedJuceInitialiser_GUI juce;

    const juce::TemporaryFile file (".png");
    {
        juce::FileOutputStream stream (file.getFile());
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (makeImage (juce::Colours::blue), stream));
    }
    const auto outside = file.getFile().getFullPathName();

    MemorySkin skin;
    skin.images["images/knob.png"] = makeImage (juce::Colours::red);
    skin.images[outside] = makeImage (juce::Colours::green);

    EXPECT_EQ (skin.getImage ("images/knob.png").getPixelAt (0, 0), juce::Colours::red);

    // The skin's own image wins over a file of the same path.
    EXPECT_EQ (skin.getImage (outside).getPixelAt (0, 0), juce::Colours::green);

    skin.images.erase (outside);
    const auto fromFile = skin.getImage (outside);
    ASSERT_TRUE (fromFile.isValid());
    EXPECT_EQ (fromFile.getWidth(), 4);
    EXPECT_EQ (fromFile.getPixelAt (1, 1), juce::Colours::blue);

    EXPECT_TRUE (skin.getImage ("images/missing.png").isNull());
    EXPECT_TRUE (skin.getImage ("").isNull());
    EXPECT_TRUE (skin.getImage (file.getFile().getSiblingFile ("missing.png").getFullPathName()).isNull());
}

TEST (SkinSource, DrawablesAreMadeFromTheUnchangedPath)
{
    MemorySkin skin;
    EXPECT_EQ (skin.getDrawable ("images\\logo.svg"), nullptr);
    EXPECT_EQ (skin.drawablePaths, juce::StringArray ({ "images\\logo.svg" }));
    EXPECT_TRUE (skin.isBuiltIn());
}
