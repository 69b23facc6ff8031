// Skin documents shaped to take time: 4,000 style elements each inheriting from the one before
// (read as one head's style sheets), and one row of 10,000 "auto" cells laid out again after the
// body changed width, as every resize of the main window does.
// Targets: each under 100 ms. Run under Xvfb (the layout asks for the monitors' work areas).
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/SkinSource.h"
#include "maquillage/SkinXml.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace maquillage;

class TextSkin : public SkinSource
{
public:
    TextSkin (juce::String rootText, juce::String sheetText) : root (std::move (rootText)), sheet (std::move (sheetText)) {}

    juce::String getRootDocument() override { return root; }
    juce::String getText (const juce::String&) override { return sheet; }
    juce::Image loadImage (const juce::String&) override { return {}; }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }

private:
    juce::String root, sheet;
};

juce::String inheritingStyles (int count)
{
    juce::String head = "<head>";

    for (int i = 0; i < count; ++i)
    {
        head << "<style><s" << i << " width=\"" << (i % 50) << "px\"";

        if (i > 0)
            head << " inherit-from=\"s" << (i - 1) << "\"";

        head << " margin-left=\"" << (i % 7) << "\"/></style>";
    }

    return head + "</head>";
}

void readStylesThatInherit (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto document = parseSkinXml ("<application>" + inheritingStyles ((int) state.range (0)) + "</application>");

    for (auto _ : state)
    {
        LayoutManager manager;
        manager.loadStyleSheets (*document->getChildByName ("head"));
        benchmark::DoNotOptimize (manager.getRules().size());
    }
}
BENCHMARK (readStylesThatInherit)->Arg (4000)->Unit (benchmark::kMillisecond);

void relayoutARowOfAutoCells (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String body;

    for (int i = 0; i < state.range (0); ++i)
        body << "<block class=\"cell\"/>";

    LayoutManager manager;
    manager.scriptRunner = [] (const juce::String&, const juce::String&) {};
    manager.build (std::make_unique<TextSkin> ("<application><head><style>"
                                               "<row yPositionning=\"top\" width=\"100%\" height=\"24px\"/>"
                                               "<cell xPositionning=\"left\" width=\"auto\" height=\"100%\"/>"
                                               "</style></head><body><block class=\"row\">"
                                                   + body + "</block></body></application>",
                                               juce::String()),
                   true, false, true);
    auto* bodyComponent = manager.getBodyComponent();
    int width = 1280;

    for (auto _ : state)
    {
        width = width == 1280 ? 1100 : 1280;
        bodyComponent->setSize (width, 720);
    }
}
BENCHMARK (relayoutARowOfAutoCells)->Arg (10000)->Unit (benchmark::kMillisecond);

} // namespace
