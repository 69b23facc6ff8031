// The skin widgets that repaint or rebuild often:
// - a 64 × 64 rotary knob with a 64-frame strip, a mask and both arcs, painted with a new value
//   each time (16 knobs at 30 Hz must stay under 5 % of a core: one paint ≤ 0.3 ms);
// - a button's list rebuilt from a data source of 1,000 entries (≤ 20 ms), and its menu of those
//   entries made (≤ 100 ms). No window is opened.
#include "maquillage/DataSource.h"
#include "maquillage/SkinSource.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "maquillage/StylableImageSliderComponent.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{

using namespace maquillage;

class KnobSkin : public SkinSource
{
public:
    juce::String getRootDocument() override { return {}; }
    juce::String getText (const juce::String&) override { return {}; }
    juce::Image loadImage (const juce::String& path) override
    {
        juce::Image image (juce::Image::ARGB, path == "strip.png" ? 64 * 64 : 64, 64, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::grey);
        if (path == "strip.png")
            for (int i = 0; i < 64; ++i)
                g.fillEllipse ((float) i * 64.0f + 8.0f, 8.0f, 48.0f, 48.0f);
        else
            g.fillEllipse (6.0f, 6.0f, 52.0f, 52.0f);
        return image;
    }
    std::unique_ptr<juce::Drawable> createDrawable (const juce::String&) override { return nullptr; }
};

void paintRotaryKnob (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KnobSkin skin;
    StyleProperties style;
    style.parseProperty ("button-normal", "strip.png");
    style.parseProperty ("button-mask", "mask.png");
    style.parseProperty ("color", "ff30c0ff");
    style.parseProperty ("background-color", "ff202020");

    StylableImageRotarySliderComponent knob;
    knob.configure (style, {}, &skin, nullptr, nullptr);
    knob.setSize (64, 64);
    juce::Image canvas (juce::Image::ARGB, 64, 64, true);
    double value = 0.0;

    for (auto _ : state)
    {
        value = value >= 1.0 ? 0.0 : value + 0.013;
        knob.setValue (value, juce::dontSendNotification);
        juce::Graphics g (canvas);
        knob.paint (g);
        benchmark::DoNotOptimize (canvas.getPixelAt (32, 32));
    }
}
BENCHMARK (paintRotaryKnob)->Unit (benchmark::kMicrosecond);

void fillSource (DataSource& source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        juce::PropertySet item;
        item.setValue ("default", "Entry " + juce::String (i));
        source.addItem (item, false);
    }
}

void rebuildButtonListFromThousandEntries (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DataSource source ("data://bench/entries", 0, 0);
    fillSource (source, 1000);
    StylableImageButtonComponent button;
    source.addListener (&button, false);

    for (auto _ : state)
        button.contentChanged (&source);

    source.removeListener (&button);
}
BENCHMARK (rebuildButtonListFromThousandEntries)->Unit (benchmark::kMillisecond);

void makeMenuOfThousandEntries (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DataSource source ("data://bench/menu", 0, 0);
    fillSource (source, 1000);
    StylableImageButtonComponent button;
    button.presentMenu = [] (juce::PopupMenu&, const juce::PopupMenu::Options&) {};
    button.setSize (120, 24);
    source.addListener (&button, true);

    for (auto _ : state)
    {
        button.showItemMenu();
        button.menuClosed (0);
    }

    source.removeListener (&button);
}
BENCHMARK (makeMenuOfThousandEntries)->Unit (benchmark::kMillisecond);

} // namespace
