// Painting a canvas element of 1,000 commands (rectangles, ellipses, lines and vertical lines
// of 20 pixels in turn, spread over 800 x 400 pixels) into an image. The target is 5 ms a paint.
#include "maquillage/DataSource.h"
#include "maquillage/StylableCanvasComponent.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace maquillage;

void paintACanvasOfAThousandCommands (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DataSource source ("data://bench/canvas", 0, 0);
    const char* commands[] = { "fillRect", "fillEllipse", "drawLine", "drawVerticalLine" };

    for (int i = 0; i < 1000; ++i)
    {
        const int x = (i * 37) % 780, y = (i * 53) % 380;
        juce::PropertySet item;
        item.setValue ("default", commands[i % 4]);
        // Shapes take a size, lines an end point: 20 pixels either way.
        const bool isLine = i % 4 >= 2;
        item.setValue ("bounds", juce::String (x) + " " + juce::String (y) + " " + juce::String (isLine ? x + 20 : 20) + " "
                                     + juce::String (isLine ? y + 20 : 20));
        item.setValue ("colour", juce::String::toHexString ((juce::int64) (0xff000000u | (juce::uint32) (i * 2654435761u >> 8))));
        source.addItem (item, false);
    }

    StylableCanvasComponent canvas;
    canvas.setSize (800, 400);
    source.addListener (&canvas);
    juce::Image image (juce::Image::ARGB, 800, 400, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        canvas.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
BENCHMARK (paintACanvasOfAThousandCommands)->Unit (benchmark::kMillisecond);

} // namespace
