#include "InputMappingFixture.h"
#include "babylon/Localisation.h"
#include "control/ControllerFactory.h"
#include "midi/MidiControllerMapping.h"
#include "midi/MidiControllerMappingEditor.h"
#include "midi/MidiControllerStatus.h"

namespace
{

using namespace zindo::test;

/** A controller document of the MIDI kind with no mappings. */
juce::String controllerText (int id)
{
    return R"(<main><version major="1" minor="0"/><controller kind="midi"><id ID=")" + juce::String (id)
           + R"("/><properties Model="M" Manufacturer="X" PCDevice="Ctl"/><icon/><mappings><input-mappings/>)"
             R"(<output-mappings/></mappings></controller></main>)";
}

/** Clicks a button the way a user does, through the message loop. */
void click (juce::Button& button)
{
    bool clicked = false;
    button.onClick = [&clicked] { clicked = true; };
    button.triggerClick();
    runMessageLoopUntil ([&clicked] { return clicked; });
    button.onClick = nullptr;
}

/** The component's picture, when the environment names a folder for it. */
void keepPicture (juce::Component& component, const char* name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ZINDO_TEST_PICTURES", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File (folder).getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (component.createComponentSnapshot (component.getLocalBounds()), out);
}

//==================================================================================================
TEST_F (MidiTest, TheStatusShowsThePlugStateAndEnablesTheSwitchesItAllows)
{
    midi::MidiControllerStatus status;
    EXPECT_EQ (status.getPlugStateLabel().getText(), "Offline");

    const struct
    {
        bool plugged, locked;
        const char* text;
        juce::uint32 colour;
        bool inOut, hiRes;
    } cases[] = {
        { false, false, "Offline", 0xffff0000, false, false },
        { false, true, "Offline", 0xffff0000, false, false },
        { true, false, "Online", 0xff008000, true, true },
        { true, true, "Online", 0xff008000, true, false },
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.plugged ? "plugged" : "unplugged") + (c.locked ? ", locked" : "");
        status.setStates (true, false, true, c.locked);
        status.getPluggedPin().setValue (c.plugged);
        EXPECT_EQ (status.getPlugStateLabel().getText(), c.text) << what;
        EXPECT_EQ (status.getPlugStateLabel().findColour (juce::Label::textColourId), juce::Colour (c.colour)) << what;
        EXPECT_EQ (status.getMidiInButton().isEnabled(), c.inOut) << what;
        EXPECT_EQ (status.getMidiOutButton().isEnabled(), c.inOut) << what;
        EXPECT_EQ (status.getHiResButton().isEnabled(), c.hiRes) << what;

        // setStates after the plug change gives the same.
        status.setStates (true, false, true, c.locked);
        EXPECT_EQ (status.getHiResButton().isEnabled(), c.hiRes) << what;
    }

    status.setSize (400, 30);
    EXPECT_EQ (status.getMidiInButton().getBounds(), juce::Rectangle<int> (0, 0, 100, 30));
    EXPECT_EQ (status.getHiResButton().getBounds(), juce::Rectangle<int> (200, 0, 100, 30));
    EXPECT_EQ (status.getPlugStateLabel().getBounds(), juce::Rectangle<int> (300, 0, 100, 30));
}

TEST_F (MidiTest, TheStatusSwitchesSetOnlyTheirPinsAndTheFeedbackMovesOnlyTheToggle)
{
    midi::MidiControllerStatus status;
    status.getPluggedPin().setValue (true);
    ChangeCounter in (status.getMidiInPin()), out (status.getMidiOutPin()), hiRes (status.getHiResPin());

    status.setStates (true, true, true, false);
    EXPECT_TRUE (status.getMidiInButton().getToggleState());
    EXPECT_TRUE (status.getHiResButton().getToggleState());
    EXPECT_EQ (in.count + out.count + hiRes.count, 0) << "setStates changes no pin";

    status.getHiResFeedbackPin().setValue (false);
    EXPECT_FALSE (status.getHiResButton().getToggleState());
    EXPECT_EQ (hiRes.count, 0);
    EXPECT_FALSE (status.getHiResPin().getValue());

    click (status.getMidiOutButton());
    EXPECT_EQ (out.count, 1);
    EXPECT_FALSE (status.getMidiOutPin().getValue()) << "the click turned the toggle off";
    click (status.getHiResButton());
    EXPECT_EQ (hiRes.count, 1);
    EXPECT_TRUE (status.getHiResPin().getValue());
    EXPECT_EQ (in.count, 0);
}

//==================================================================================================
TEST_F (InputMappingTest, TheTakeOverButtonsSwitchTheDirectFadersAndLockTogether)
{
    set.addMapping (mappingOf ({ controller (8, 0) }, { volume.address }),
                    presetOf ("Direct Fader/Knob", { { "action-0", "action", "SetNormal" } }), -1);
    const auto action = [this] {
        mapping::PresetParameters parameters;
        EXPECT_TRUE (set.getPresetParameters (targetOf (volume.address), 0, parameters));
        return parameters.getValues().at ("action-0").at ("action");
    };

    midi::MidiControllerTakeOverTriggers triggers;
    triggers.getAllTakeOverPin().connect (&set.getAllTakeOverPin());
    triggers.getNoTakeOverPin().connect (&set.getNoTakeOverPin());

    click (triggers.getAllButton());
    EXPECT_EQ (action(), "SetNormalTakeOver");
    click (triggers.getNoneButton());
    EXPECT_EQ (action(), "SetNormal");

    triggers.setLocked (true);
    EXPECT_FALSE (triggers.getAllButton().isEnabled());
    EXPECT_FALSE (triggers.getNoneButton().isEnabled());
    triggers.setLocked (false);
    EXPECT_TRUE (triggers.getAllButton().isEnabled() && triggers.getNoneButton().isEnabled());

    triggers.setSize (171, 40);
    EXPECT_EQ (triggers.getAllButton().getBounds(), juce::Rectangle<int> (0, 5, 85, 30));
    EXPECT_EQ (triggers.getNoneButton().getBounds(), juce::Rectangle<int> (85, 5, 85, 30));
}

//==================================================================================================
struct MappingEditorTest : InputMappingTest
{
    MappingEditorTest()
    {
        folder = juce::File::createTempFile ("controllers");
        folder.createDirectory();
        controllerMapping->getInputDevicePin().setValue ("Ctl");
    }
    ~MappingEditorTest() override
    {
        editor.reset();
        controllerMapping = nullptr;
        folder.deleteRecursively();
    }

    /** The device appears and the mapping names it again, as the MIDI set-up does after a scan. */
    void plugInController()
    {
        plugIn ("Ctl", "20-0");
        controllerMapping->getInputDevicePin().setValue ("Ctl");
    }

    core::Ref<control::Controller> custom()
    {
        const auto file = folder.getChildFile ("7.mappings");
        EXPECT_TRUE (file.replaceWithText (controllerText (7)));
        return core::Ref<control::Controller> (control::ControllerFactory::openCustomController (file, 1, false).get());
    }
    static core::Ref<control::Controller> builtIn()
    {
        const auto text = controllerText (8);
        return control::ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::File folder;
    core::Ref<midi::MidiControllerMapping> controllerMapping { new midi::MidiControllerMapping (&centre, &aliases) };
    std::unique_ptr<midi::MidiControllerMappingEditor> editor { std::make_unique<midi::MidiControllerMappingEditor>() };
};

TEST_F (MappingEditorTest, TheRowSplitsThirtyOneFortyEighthsAndTheFramesAreTitled)
{
    editor->setSize (480, 300);
    EXPECT_EQ (editor->getDeviceFrame().getBounds(), juce::Rectangle<int> (0, 0, 310, 60));
    EXPECT_EQ (editor->getTakeOverFrame().getBounds(), juce::Rectangle<int> (310, 0, 170, 60));
    EXPECT_EQ (editor->getGeneralEditor().getBounds(), juce::Rectangle<int> (0, 60, 480, 240));
    EXPECT_EQ (editor->getStatus().getParentComponent(), &editor->getDeviceFrame());
    EXPECT_EQ (editor->getTakeOver().getParentComponent(), &editor->getTakeOverFrame());

    EXPECT_EQ (editor->getDeviceFrame().getTitle(), "Device");
    EXPECT_EQ (editor->getTakeOverFrame().getTitle(), "Take-Over Batch");
    auto& localisation = *babylon::Localisation::getInstance();
    const auto before = localisation.getCurrentLanguage();
    localisation.setLanguage (before == 0 ? 1 : 0);
    EXPECT_EQ (editor->getDeviceFrame().getTitle(), "Device");
    EXPECT_EQ (editor->getTakeOverFrame().getTitle(), "Take-Over");
    localisation.setLanguage (before);
}

TEST_F (MappingEditorTest, ABuiltInControllerLocksThe14BitSwitchAndTheTakeOverButtons)
{
    plugInController();
    ASSERT_TRUE (controllerMapping->isPlugged());

    const struct
    {
        const char* what;
        core::Ref<control::Controller> controller;
        bool unlocked;
    } cases[] = {
        { "no controller", nullptr, false },
        { "built in", builtIn(), false },
        { "custom", custom(), true },
        { "built in again", builtIn(), false },
    };

    editor->setEdited (controllerMapping.get());
    EXPECT_EQ (editor->getStatus().getPlugStateLabel().getText(), "Online");

    for (const auto& c : cases)
    {
        if (c.controller != nullptr)
            controllerMapping->setController (c.controller.get());
        EXPECT_EQ (editor->getStatus().getHiResButton().isEnabled(), c.unlocked) << c.what;
        EXPECT_EQ (editor->getTakeOver().getAllButton().isEnabled(), c.unlocked) << c.what;
        EXPECT_EQ (editor->getTakeOver().getNoneButton().isEnabled(), c.unlocked) << c.what;
        EXPECT_TRUE (editor->getStatus().getMidiInButton().isEnabled()) << c.what;
    }

    // Shown afresh, a custom controller's mapping is unlocked at once.
    editor->setEdited (nullptr);
    controllerMapping->setController (custom().get());
    editor->setEdited (controllerMapping.get());
    EXPECT_TRUE (editor->getStatus().getHiResButton().isEnabled());
    EXPECT_TRUE (editor->getTakeOver().getAllButton().isEnabled());
}

TEST_F (MappingEditorTest, TheSwitchesDriveTheMappingAndIts14BitModeComesBack)
{
    controllerMapping->getInputEnablingPin().setValue (true);
    controllerMapping->setController (custom().get());
    editor->setEdited (controllerMapping.get());
    auto& status = editor->getStatus();
    EXPECT_TRUE (status.getMidiInButton().getToggleState());
    EXPECT_FALSE (status.getMidiOutButton().getToggleState());
    EXPECT_EQ (status.getPlugStateLabel().getText(), "Offline");

    // Turned on elsewhere: the toggle follows at once.
    controllerMapping->getHiResPin().setValue (true);
    EXPECT_TRUE (status.getHiResFeedbackPin().getValue());
    EXPECT_TRUE (status.getHiResButton().getToggleState());

    plugInController();
    EXPECT_EQ (status.getPlugStateLabel().getText(), "Online");
    editor->setSize (640, 200);
    keepPicture (*editor, "mapping-editor.png");
    click (status.getMidiInButton());
    EXPECT_FALSE (controllerMapping->getInputEnablingPin().getValue());
    click (status.getMidiOutButton());
    EXPECT_TRUE (controllerMapping->getOutputEnablingPin().getValue());

    // The take-over buttons reach the mapping's input set.
    auto& events = controllerMapping->getMidiEventSet();
    events.addMapping (mappingOf ({ controller (8, 0) }, { volume.address }),
                       presetOf ("Direct Fader/Knob", { { "action-0", "action", "SetNormal" } }), -1);
    click (editor->getTakeOver().getAllButton());
    mapping::PresetParameters parameters;
    ASSERT_TRUE (events.getPresetParameters (targetOf (volume.address), 0, parameters));
    EXPECT_EQ (parameters.getValues().at ("action-0").at ("action"), "SetNormalTakeOver");

    // Detached, nothing reaches the mapping any more.
    editor->setEdited (nullptr);
    EXPECT_EQ (status.getPlugStateLabel().getText(), "Offline");
    for (auto* pin : { &status.getMidiInPin(), &status.getMidiOutPin(), &status.getHiResPin() })
        EXPECT_TRUE (pin->getConnections().empty());
    EXPECT_TRUE (editor->getTakeOver().getAllTakeOverPin().getConnections().empty());
    const auto& plugConnections = controllerMapping->getPlugStatePin().getConnections();
    EXPECT_EQ (std::count (plugConnections.begin(), plugConnections.end(), &status.getPluggedPin()), 0);
}

} // namespace
