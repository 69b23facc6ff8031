#include "velqa/ui/veridorozor/SyncMeter.h"

#include "control/ControlValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/player/ControlDispatch.h"

#include <algorithm>
#include <cmath>

namespace velqa
{
namespace
{
constexpr int pictureSize = 36;
constexpr int barUnit = 5;
constexpr int phraseUnit = 6;

juce::Image makeDisc()
{
    juce::Image image (juce::Image::ARGB, pictureSize, pictureSize, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.fillEllipse (0.0f, 0.0f, (float) pictureSize, (float) pictureSize);
    return image;
}

juce::Image makeRing (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, pictureSize, pictureSize, true);
    juce::Graphics g (image);
    g.setColour (colour);
    constexpr float width = 5.0f;
    const float inset = 0.5f + width * 0.5f;
    g.drawEllipse (inset, inset, pictureSize - 2.0f * inset, pictureSize - 2.0f * inset, width);
    return image;
}

struct Pictures
{
    juce::Image disc = makeDisc();
    juce::Image yellow = makeRing (juce::Colour (240, 200, 48));
    juce::Image red = makeRing (juce::Colour (240, 70, 48));
    juce::Image grey = makeRing (juce::Colour (219, 219, 219));
};

const Pictures& pictures()
{
    static const Pictures shared;
    return shared;
}

std::uint16_t toPhase (double value) noexcept
{
    const double rounded = std::round (value);
    if (!(rounded > 0.0))
        return 0;
    return static_cast<std::uint16_t> (std::min (rounded, double (SyncMeter::phaseSteps - 1)));
}
} // namespace

SyncMeter::SyncMeter (const juce::String& componentName, settings::SettingsManager* settingsStore)
    : juce::Component (componentName),
      store (settingsStore),
      imageA (pictures().yellow),
      imageB (pictures().red),
      inSyncImage (pictures().grey)
{
    setOpaque (false);

    if (store != nullptr)
    {
        if (store->hasProperty (syncModeSetting))
            syncMode = store->getProperty (syncModeSetting).getInt();
        store->addListener (this);
        store->sendAllSettingsTo (*this);
    }
}

SyncMeter::~SyncMeter()
{
    if (store != nullptr)
        store->removeListener (this);

    for (auto& attached : clocks)
        attached.clock->removeListener (this);

    maskCache.clear();
}

juce::Image SyncMeter::getRingFor (int identifier)
{
    switch (identifier)
    {
        case 1: case 4: case 16: return pictures().yellow;
        case 2: case 8: case 32: return pictures().red;
        case BeatClock::masterOwner: return pictures().grey;
        default: return {};
    }
}

void SyncMeter::attachClock (BeatClock* clock, int identifier, int position)
{
    if (clock == nullptr)
        return;

    if (!isAttachedTo (clock))
    {
        clocks.push_back ({ clock, false });
        clock->addListener (this);
    }

    if (position == 0)
    {
        imageA = getRingFor (identifier);
        deckA = identifier;
    }
    else if (position == 1)
    {
        imageB = getRingFor (identifier);
        deckB = identifier;
    }
}

void SyncMeter::detachClock (BeatClock* clock)
{
    const auto found = std::find_if (clocks.begin(), clocks.end(), [clock] (const Attached& a) { return a.clock == clock; });

    if (found == clocks.end())
        return;

    clock->removeListener (this);
    clocks.erase (found);
}

bool SyncMeter::isAttachedTo (const BeatClock* clock) const
{
    return std::any_of (clocks.begin(), clocks.end(), [clock] (const Attached& a) { return a.clock == clock; });
}

void SyncMeter::tempoChanged (BeatClock* clock, int ownerId)
{
    beatClockTick (clock, ownerId);
}

void SyncMeter::positionChanged (BeatClock* clock, int ownerId, double, double)
{
    // Not every clock source says when it starts or stops; its updates carry the state too.
    for (auto& attached : clocks)
    {
        if (attached.clock == clock && clock != nullptr && clock->isRunning() != attached.running)
        {
            attached.running = !attached.running;
            beatClockRunning (ownerId, attached.running);
            break;
        }
    }

    beatClockTick (clock, ownerId);
}

void SyncMeter::beatClockTick (BeatClock* clock, int identifier)
{
    if (!active || clock == nullptr)
        return;

    const double previousBar = clock->getPreviousGridDistance (barUnit, 0.0);
    const double nextBar = clock->getNextGridDistance (barUnit, 0.0);
    const double previousPhrase = clock->getPreviousGridDistance (phraseUnit, 0.0);
    const double barLength = std::abs (previousBar) + std::abs (nextBar);

    std::uint16_t bar = 0, phrase = 0;

    if (barLength > 0.0 && std::isfinite (barLength))
    {
        bar = toPhase (phaseSteps * std::abs (previousBar) / barLength);
        phrase = toPhase (phaseSteps * std::abs (previousPhrase) / (4.0 * barLength));
    }

    if (identifier == deckA)
    {
        barPhaseA = bar;
        phrasePhaseA = phrase;
        shownA = syncMode == 2 ? phrase : bar;
    }
    else if (identifier == deckB)
    {
        barPhaseB = bar;
        phrasePhaseB = phrase;
        shownB = syncMode == 2 ? phrase : bar;
    }

    repaint();
    updateOffset();
}

void SyncMeter::beatClockRunning (int identifier, bool running)
{
    if (deckA != BeatClock::masterOwner && deckB != BeatClock::masterOwner)
        active = true;
    else if (identifier != BeatClock::masterOwner)
        active = running;

    if (running)
        return;

    if (identifier == deckA)
        shownA = 0;
    else if (identifier == deckB)
        shownB = 0;

    repaint();
}

void SyncMeter::updateOffset()
{
    const int distance = std::abs (int (shownA) - int (shownB));
    float circular = 0.0f;

    if (distance > tolerance)
        circular = float (distance > phaseSteps / 2 ? phaseSteps - distance : distance) / float (phaseSteps);

    const float steps = float (tolerance) * 100.0f;
    offset = std::round (steps * circular) / steps;

    if (controlAddress != control::ControlAddress())
        dispatchControlValue (controlAddress, control::ControlValue::makeNormal (getControlValue()), false);
}

void SyncMeter::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != syncModeSetting || manager == nullptr)
        return;

    syncMode = manager->getProperty (key).getInt();

    if (syncMode == 1)
    {
        shownA = barPhaseA;
        shownB = barPhaseB;
    }
    else if (syncMode == 2)
    {
        shownA = phrasePhaseA;
        shownB = phrasePhaseB;
    }

    repaint();
}

void SyncMeter::resized()
{
    maskCache.clear();
}

const juce::RectangleList<int>& SyncMeter::getSectorMask (int phase)
{
    const int key = std::clamp (phase, 0, phaseSteps - 1) / 4;

    if (const auto found = maskCache.find (key); found != maskCache.end())
        return found->second;

    ++maskRenders;
    auto& region = maskCache[key];
    const int w = getWidth(), h = getHeight();

    if (key == 0 || w <= 0 || h <= 0)
        return region;

    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        // The sweep runs clockwise from the upward ray; the corners of a square twice the
        // meter's size stand in for the quarters already passed, and the image clips it all.
        const float cx = w * 0.5f, cy = h * 0.5f;
        const double swept = juce::MathConstants<double>::twoPi * key / 100.0;
        const double theta = juce::MathConstants<double>::halfPi - swept;

        juce::Path sector;
        sector.startNewSubPath (cx, cy);
        sector.lineTo (cx, cy - (float) h);

        const juce::Point<float> corners[] = { { cx + w, cy - h }, { cx + w, cy + h }, { cx - w, cy + h }, { cx - w, cy - h } };
        for (int quarter = 0; quarter < 4; ++quarter)
            if (swept > juce::MathConstants<double>::pi * (0.25 + 0.5 * quarter))
                sector.lineTo (corners[quarter]);

        sector.lineTo (cx + float (w * std::cos (theta)), cy - float (h * std::sin (theta)));
        sector.closeSubPath();

        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.fillPath (sector);
    }

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < h; ++y)
    {
        int runStart = -1;

        for (int x = 0; x <= w; ++x)
        {
            const bool opaque = x < w && pixels.getPixelColour (x, y).getFloatAlpha() > 0.99f;

            if (opaque && runStart < 0)
                runStart = x;
            else if (!opaque && runStart >= 0)
            {
                region.addWithoutMerging ({ runStart, y, x - runStart, 1 });
                runStart = -1;
            }
        }
    }

    region.consolidate();
    return region;
}

void SyncMeter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto draw = [&] (const juce::Image& image)
    {
        if (image.isValid())
            g.drawImage (image, bounds);
    };

    draw (pictures().disc);

    if (!active)
        return;

    const int distance = std::abs (int (shownA) - int (shownB));

    if (distance > tolerance)
    {
        const bool aUnder = shownB < shownA;
        const std::uint16_t under = aUnder ? shownA : shownB, over = aUnder ? shownB : shownA;
        const juce::Image& underImage = aUnder ? imageA : imageB;
        const juce::Image& overImage = aUnder ? imageB : imageA;

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (getSectorMask (under));
            draw (underImage);
        }

        if (over != 0)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (getSectorMask (over));
            draw (overImage);
        }
    }
    else
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (getSectorMask (shownA));
        draw (inSyncImage);
    }
}

} // namespace velqa
