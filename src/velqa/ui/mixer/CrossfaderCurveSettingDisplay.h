#pragma once

#include "settings/SettingsListener.h"
#include "velqa/ui/mixer/CrossfaderCurves.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** Draws the left gain (deck A's colour) and the right gain (deck B's colour) of a curve over
    the crossfader's travel, gain 1 four pixels below the top and gain 0 four pixels above the
    bottom. Paints nothing at all until it is given a curve. Message thread. */
class CrossfaderCurvesPainterComponent : public juce::Component
{
public:
    CrossfaderCurvesPainterComponent();

    /** The curve is not owned. */
    void setCurve (CrossfaderCurve* curve, double shape);
    CrossfaderCurve* getCurve() const noexcept { return curve; }
    double getShape() const noexcept { return shape; }

    void paint (juce::Graphics& g) override;

private:
    CrossfaderCurve* curve = nullptr;
    double shape = 0.0;
};

/** Shows the crossfader curve the settings choose ("crossfaderPreset", "crossfaderCurve",
    "crossfaderReverse"): it listens to the settings store from construction to destruction and
    takes its state from a replay of the store at construction. The page that hosts it sets its
    bounds. Message thread. */
class CrossfaderCurveSettingDisplay : public juce::Component,
                                      public settings::SettingsListener
{
public:
    static constexpr int crossfaderPresetKey = static_cast<int> (0xff02000a);
    static constexpr int crossfaderCurveKey = static_cast<int> (0xff02000b);
    static constexpr int crossfaderReverseKey = static_cast<int> (0xff02000c);

    explicit CrossfaderCurveSettingDisplay (settings::SettingsManager& store);
    ~CrossfaderCurveSettingDisplay() override;

    void settingChanged (settings::SettingsManager* manager, int key) override;
    void resized() override;

    const CrossfaderCurves& getCurves() const noexcept { return curves; }
    CrossfaderCurvesPainterComponent& getPainter() noexcept { return painter; }

private:
    settings::SettingsManager& store;
    CrossfaderCurvesPainterComponent painter;
    CrossfaderCurves curves;
};

} // namespace velqa
