// Skin engine costs: reading a whole skin archive, sharing a row among "auto" children, and
// painting a sliced background at full-screen size.
#include "maquillage/BackgroundPainter.h"
#include "maquillage/SizeResolution.h"
#include "maquillage/SkinSource.h"
#include "maquillage/SkinSourceZip.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>

namespace
{

using namespace maquillage;

/** A 200-file archive of about 20 MB (random bytes barely compress, as images do). */
struct SkinArchive
{
    SkinArchive()
    {
        juce::Random random (42);
        juce::ZipFile::Builder builder;

        for (int i = 0; i < 200; ++i)
        {
            juce::MemoryBlock block (100 * 1024);
            random.fillBitsRandomly (block.getData(), block.getSize());
            builder.addEntry (new juce::MemoryInputStream (block, true), 6, "images/file" + juce::String (i) + ".bin",
                              juce::Time::getCurrentTime());
            names.add ("images/file" + juce::String (i) + ".bin");
        }

        juce::FileOutputStream out (file.getFile());
        builder.writeToStream (out, nullptr);
    }

    juce::TemporaryFile file { ".zip" };
    juce::StringArray names;
};

SkinArchive& archive()
{
    static SkinArchive instance;
    return instance;
}

void readEveryEntryThroughTheSource (benchmark::State& state)
{
    SkinSourceZip source (archive().file.getFile().getFullPathName());

    for (auto _ : state)
        for (const auto& name : archive().names)
            benchmark::DoNotOptimize (source.getText (name).length());
}
BENCHMARK (readEveryEntryThroughTheSource)->Unit (benchmark::kMillisecond);

void readEveryEntryWithUnzip (benchmark::State& state)
{
    const auto command = "unzip -p '" + archive().file.getFile().getFullPathName() + "' '*' > /dev/null 2>&1";

    if (std::system ("command -v unzip > /dev/null") != 0)
    {
        state.SkipWithError ("unzip is not installed");
        return;
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (std::system (command.toRawUTF8()));
}
BENCHMARK (readEveryEntryWithUnzip)->Unit (benchmark::kMillisecond);

struct Node : SizeNode
{
    Node* parent = nullptr;
    std::vector<Node*> children;
    StyleProperties style;
    LayoutComponentDisplayedStyle displayed;

    const StyleProperties& getResolvedStyle() const override { return style; }
    const LayoutComponentDisplayedStyle& getDisplayedStyle() const override { return displayed; }
    bool isBody() const override { return false; }
    juce::Rectangle<int> getActualBounds() const override { return {}; }
    SizeNode* findLayoutAncestor() const override { return parent; }
    SizeNode* getDirectLayoutParent() const override { return parent; }
    int getNumSiblings() const override { return 0; }
    int getIndexAmongSiblings() const override { return 0; }
    SizeNode* getSibling (int) const override { return nullptr; }
    int getNumLayoutChildren() const override { return (int) children.size(); }
    SizeNode* getLayoutChild (int i) const override { return children[children.size() - 1 - (size_t) i]; }
    juce::String getText() const override { return {}; }
};

void shareARowAmongAutoChildren (benchmark::State& state)
{
    std::deque<Node> nodes;
    auto& row = nodes.emplace_back();
    row.displayed.width.set (StyleSize::pixels (20000));

    juce::Random random (7);

    for (int i = 0; i < 200; ++i)
    {
        auto& child = nodes.emplace_back();
        child.parent = &row;
        child.style.parseProperty ("xPositionning", "left");
        child.style.parseProperty ("width", "auto");

        if (i % 3 == 0)
            child.style.parseProperty ("max-width", juce::String (20 + random.nextInt (100)) + "px");
        else if (i % 3 == 1)
            child.style.parseProperty ("min-width", juce::String (80 + random.nextInt (200)) + "px");

        row.children.push_back (&child);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (sizes::computeAutoWidth (row));
}
BENCHMARK (shareARowAmongAutoChildren)->Unit (benchmark::kMicrosecond);

class OneImageSkin : public SkinSource
{
public:
    juce::String getRootDocument() override { return {}; }
    juce::String getText (const juce::String&) override { return {}; }
    juce::Image loadImage (const juce::String&) override { return image; }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }

    juce::Image image { juce::Image::ARGB, 545, 277, true };
};

void paintASlicedBackgroundFullScreen (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OneImageSkin skin;
    skin.image.clear (skin.image.getBounds(), juce::Colours::darkgrey);

    StyleProperties style;
    style.parseProperty ("background-image", "panel.png");
    style.parseProperty ("background-image-map", "40 272 273 505 40 138 139 237");

    BackgroundPainter painter;
    painter.setStyle (style, &skin);
    painter.setSize (1920, 1080);

    juce::Image canvas (juce::Image::ARGB, 1920, 1080, true);

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        painter.paint (g);
    }
}
BENCHMARK (paintASlicedBackgroundFullScreen)->Unit (benchmark::kMillisecond);

} // namespace
