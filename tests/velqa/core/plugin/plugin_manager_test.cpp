// The plug-in manager without a plug-in, as the desk and the FX panels reach it.

#include "velqa/core/plugin/PluginManager.h"

#include <gtest/gtest.h>

namespace
{

// The manager as the program makes it, under a name of the test's own.
struct NoPluginManager : velqa::PluginManager
{
};

TEST (PluginManagerWithoutPlugin, StartAndStopMarkItsStateAndTheMiniEffectHooksHandleNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    NoPluginManager manager;

    EXPECT_FALSE (manager.isActive());
    manager.startPlugins();
    EXPECT_TRUE (manager.isActive());
    manager.stopPlugins();
    EXPECT_FALSE (manager.isActive());

    manager.setSamplerLines (true, false);
    EXPECT_TRUE (manager.isSamplerLineC());
    EXPECT_FALSE (manager.isSamplerLineD());

    for (const int panel : { 0, 1 })
    {
        EXPECT_FALSE (manager.setFxGateOn (panel, true));
        EXPECT_FALSE (manager.setFxGateFirstValue (panel, 0.3));
        EXPECT_FALSE (manager.setFxGateSecondValue (panel, 0.3));
        EXPECT_FALSE (manager.selectFxGateEffect (panel, 2));
        EXPECT_FALSE (manager.toggleFxGateEffect (panel, 2));
        EXPECT_FALSE (manager.isFxGateOn (panel));

        // Nothing answers, and the values given stay as they were.
        control::ControlValue value = control::ControlValue::makeNormal (0.25);
        EXPECT_FALSE (manager.getFxGateControlValue (panel, 4, value));
        EXPECT_DOUBLE_EQ (value.getDouble(), 0.25);
        bool on = true;
        int selection = 3;
        double amount = 0.7, depth = 0.1;
        EXPECT_FALSE (manager.getFxGateState (panel, on, selection, amount, depth));
        EXPECT_FALSE (manager.getFxGateFirstValue (panel, amount));
        EXPECT_FALSE (manager.getFxGateSecondValue (panel, depth));
        EXPECT_FALSE (manager.getFxGateEffectPosition (panel, selection));
        EXPECT_FALSE (manager.getFxGateActiveEffectPosition (panel, selection));
        EXPECT_TRUE (on);
        EXPECT_EQ (selection, 3);
        EXPECT_DOUBLE_EQ (amount, 0.7);
        EXPECT_DOUBLE_EQ (depth, 0.1);
    }

    // The top component may go before the manager.
    auto window = std::make_unique<juce::Component>();
    manager.setTopComponent (window.get());
    EXPECT_EQ (manager.getTopComponent(), window.get());
    window.reset();
    EXPECT_EQ (manager.getTopComponent(), nullptr);
}

} // namespace
