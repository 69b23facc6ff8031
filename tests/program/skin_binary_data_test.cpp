#include "program/SkinBinaryData.h"

#include <gtest/gtest.h>

namespace
{

class SkinBinaryDataTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    brelvox::SkinBinaryData skin;
};

TEST_F (SkinBinaryDataTest, TheRootDocumentIsTheEmbeddedLayout)
{
    const auto root = juce::parseXML (skin.getRootDocument());

    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("application"));
    EXPECT_NE (root->getChildByName ("head"), nullptr);
    EXPECT_NE (root->getChildByName ("body"), nullptr);
    EXPECT_TRUE (skin.isBuiltIn());
}

TEST_F (SkinBinaryDataTest, TextsAreFoundWithEitherSeparatorAndMissingOnesAreEmpty)
{
    const auto sheet = skin.getText ("css/main.css");

    EXPECT_TRUE (sheet.contains ("<style>"));
    EXPECT_EQ (skin.getText ("css\\main.css"), sheet);
    EXPECT_EQ (skin.getText ("application.xml"), skin.getRootDocument());

    for (const auto* missing : { "css/other.css", "main.css", "css/", "" })
        EXPECT_EQ (skin.getText (missing), juce::String()) << missing;
}

TEST_F (SkinBinaryDataTest, AnImageIsDecodedOnceAndThenServedFromTheCache)
{
    const auto first = skin.getImage ("images/logo.png");

    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 24);
    EXPECT_EQ (first.getHeight(), 24);
    EXPECT_TRUE (first.hasAlphaChannel());

    // Equal images share their pixels: the second request decoded nothing.
    EXPECT_EQ (skin.getImage ("images/logo.png"), first);
    EXPECT_EQ (skin.loadImage ("images/logo.png"), first);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (juce::String ("images/logo.png").hashCode64()), first);

    EXPECT_TRUE (skin.getImage ("images\\logo.png").isValid());

    // The mixer panel's images are the skin's under images/mixer/, by their names.
    const auto track = skin.getImage ("images/mixer/crossfader_track.png");
    ASSERT_TRUE (track.isValid());
    EXPECT_EQ (track.getWidth(), 120);
    EXPECT_EQ (track.getHeight(), 10);
    EXPECT_TRUE (skin.getImage ("images\\mixer\\knob_arc_mask.png").isValid());
}

TEST_F (SkinBinaryDataTest, MissingOrUndecodableResourcesGiveNullImagesAndDrawables)
{
    EXPECT_FALSE (skin.getImage ("images/missing.png").isValid());
    EXPECT_FALSE (skin.getImage ("application.xml").isValid()) << "text is no image";
    EXPECT_FALSE (skin.getImage ("").isValid());
    for (const auto* name : { "images/mixer/crossfader_track", "images/mixer/missing.png", "images/crossfader_track.png",
                              "images/mixer/.png" })
        EXPECT_FALSE (skin.getImage (name).isValid()) << name;

    EXPECT_EQ (skin.createDrawable ("missing.svg"), nullptr);
    EXPECT_EQ (skin.getDrawable (""), nullptr);
    EXPECT_EQ (skin.createDrawable ("css\\main.css"), nullptr) << "XML that is no SVG";
}

TEST_F (SkinBinaryDataTest, DrawablesAreReadFromSvgOrBitmapsUnderTheirExactName)
{
    const auto svg = skin.getDrawable ("logo.svg");
    ASSERT_NE (svg, nullptr);
    // Drawn by the checked renderer into a square picture (the document is 64 x 64), large
    // enough to stay sharp when drawn larger.
    ASSERT_NE (dynamic_cast<juce::DrawableImage*> (svg.get()), nullptr);
    EXPECT_GE (svg->getDrawableBounds().getWidth(), 64.0f);
    EXPECT_EQ (svg->getDrawableBounds().getWidth(), svg->getDrawableBounds().getHeight());

    const auto bitmap = skin.createDrawable ("images\\logo.png");
    ASSERT_NE (dynamic_cast<juce::DrawableImage*> (bitmap.get()), nullptr);
    EXPECT_EQ (dynamic_cast<juce::DrawableImage*> (bitmap.get())->getImage().getWidth(), 24);

    // Drawable names are not converted: a forward slash finds nothing.
    EXPECT_EQ (skin.createDrawable ("images/logo.png"), nullptr);
}

TEST_F (SkinBinaryDataTest, EveryFileTheSkinNamesIsServed)
{
    const auto root = juce::parseXML (skin.getRootDocument());
    ASSERT_NE (root, nullptr);

    int sheets = 0, images = 0, drawables = 0;

    for (auto* style : root->getChildByName ("head")->getChildWithTagNameIterator ("style"))
    {
        const auto source = style->getStringAttribute ("source");
        const auto sheet = juce::parseXML (skin.getText (source));
        ASSERT_NE (sheet, nullptr) << source;
        ++sheets;

        auto* rules = sheet->getChildByName ("head")->getChildByName ("style");
        ASSERT_NE (rules, nullptr) << source;

        for (auto* rule : rules->getChildIterator())
        {
            if (rule->hasAttribute ("background-image"))
            {
                EXPECT_TRUE (skin.getImage (rule->getStringAttribute ("background-image")).isValid()) << rule->getTagName();
                ++images;
            }

            if (rule->hasAttribute ("background-drawable"))
            {
                EXPECT_NE (skin.getDrawable (rule->getStringAttribute ("background-drawable")), nullptr) << rule->getTagName();
                ++drawables;
            }
        }
    }

    EXPECT_EQ (sheets, 1);
    EXPECT_GT (images, 0);
    EXPECT_GT (drawables, 0);
}

} // namespace
