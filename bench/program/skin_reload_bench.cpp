// The main editor's "Reload Layout And Style" command with the full desk in a 1920 x 1080 window:
// the skin unloaded and built again around the same views, the plug-in views detached and
// attached again, the look and feel given to the skin's zones. Target: 1 s. Run under Xvfb:
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/program/program_skin_reload_bench

#include "control/ControlCenter.h"
#include "core/DisplaySession.h"
#include "program/ProgramSettingsProvider.h"
#include "program/Version.h"
#include "program/WindowDefaults.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/ProgramEditor.h"
#include "settings/SettingsFile.h"
#include "tracks/TracksSettingsProvider.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/DeckMode.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

class BenchZindo : public ZindoReleaseProgram
{
public:
    using Program::setControlCenter;
    using Program::setSettingsManager;

    brelvox::ProgramEditor& createEditor (juce::DocumentWindow& window)
    {
        mainEditor = std::make_unique<brelvox::ProgramEditor> (*this, &window);
        return *mainEditor;
    }

    void deleteEditor() { mainEditor.reset(); }
};

void BM_ReloadLayoutAndStyle (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") == nullptr || ! core::openDisplaySession())
    {
        state.SkipWithError ("needs an X display");
        return;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::TemporaryFile home;
    home.getFile().createDirectory();
    setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    setenv ("ZINDO_SILENT_AUDIO", "1", 1);
    vsp::initialise();

    {
        BenchZindo zindo;
        program::WindowDefaults windowDefaults;
        auto settings = zindo.createSettings();
        auto* store = settings.get();
        velqa::BrelvoxSettingsProvider brelvoxSettings (0);
        store->registerProvider (brelvoxSettings);
        vmod::VModSettingsProvider vmodSettings;
        store->registerProvider (vmodSettings);
        tracks::TracksSettingsProvider trackSettings;
        store->registerProvider (trackSettings);
        program::ProgramSettingsProvider programSettings (windowDefaults, program::Version (3, 2, 0, {}));
        store->registerProvider (programSettings);
        zindo.setSettingsManager (std::move (settings));
        velqa::setDeckModeSettings (store);
        store->setProperty (velqa::SessionComponent::deckModeSetting, settings::PropertyValue (0));
        zindo.setControlCenter (std::make_unique<control::ControlCenter>());

        {
            juce::DocumentWindow window ("Zindo", juce::Colour (0xff16181c), 0, true);
            window.setUsingNativeTitleBar (false);
            window.setTitleBarHeight (0);
            window.setBounds (0, 0, 1920, 1080);
            auto& editor = zindo.createEditor (window);
            window.setContentNonOwned (&editor, false);
            window.setVisible (true);
            editor.connectCollectionPanel();

            for (auto _ : state)
            {
                juce::ApplicationCommandTarget::InvocationInfo reload (brelvox::ProgramEditor::reloadLayoutAndStyle);
                benchmark::DoNotOptimize (editor.perform (reload));
            }

            window.clearContentComponent();
            zindo.deleteEditor();
        }

        velqa::setDeckModeSettings (nullptr);
        zindo.setControlCenter (nullptr);
        zindo.setSettingsManager (nullptr);
    }
}

BENCHMARK (BM_ReloadLayoutAndStyle)->Iterations (bench_support::iterations (10))->Unit (benchmark::kMillisecond);

} // namespace
