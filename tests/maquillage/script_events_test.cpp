#include "FakeDisplays.h"
#include "SkinTestKit.h"

#include "control/ControlCenter.h"
#include "maquillage/GuiActionManager.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "support/MessageLoop.h"
#include "maquillage/StylableImageSliderComponent.h"
#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace maquillage;
using zindo::test::FakeDisplays;
using A = control::ControlAction;
using V = control::ControlValue;

const control::ControlAddress logicAddress (2, 1, 10);
const control::ControlAddress normalAddress (2, 1, 5);
const control::ControlAddress otherNormalAddress (2, 2, 5);
const control::ControlAddress integerAddress (2, 1, 11);
const control::ControlAddress stringAddress (2, 1, 12);
const control::ControlAddress triggerAddress (2, 1, 14);
constexpr juce::CommandID appCommand = 0x2042;

/** The control chain: controls of known kinds, with values, recording what reaches them, and
    one application command. */
struct DescribedControls : zindo::test::RecordingControls
{
    DescribedControls()
    {
        for (const auto& [address, type] : { std::pair { logicAddress, V::logicType }, { normalAddress, V::normalType },
                                             { otherNormalAddress, V::normalType }, { integerAddress, V::integerType },
                                             { stringAddress, V::stringType }, { triggerAddress, V::triggerType } })
        {
            control::ControlDescription description;
            description.address = address;
            description.valueType = type;
            description.direction = control::ControlDescription::input | control::ControlDescription::output;
            described.push_back (description);
            values[address] = V::makeOfType (type);
        }
    }

    int getNumControls() const override { return (int) described.size(); }

    bool getControlDescription (int index, control::ControlDescription& description) const override
    {
        description = described[(size_t) index];
        return true;
    }

    using RecordingControls::perform;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (appCommand); }
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override { info.setInfo ("command", {}, {}, 0); }

    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& invocation) override
    {
        invoked.add (invocation.commandID);
        return true;
    }

    std::vector<control::ControlDescription> described;
    juce::Array<juce::CommandID> invoked;
};

/** The host, recording every text it is asked to run. */
struct RecordingHost : GuiActionManager
{
    int executeSnippet (const juce::String& text, juce::String& result, int delayMs) override
    {
        texts.add (text);
        return GuiActionManager::executeSnippet (text, result, delayMs);
    }

    juce::StringArray texts;
};

/** A widget of the skin that is a plain framework slider with the mix-in. */
struct MixinSlider : juce::Slider, ComponentAdditionalBehaviour
{
    MixinSlider() { setRange (0.0, 1.0); }
    juce::String getElementName() const override { return "test-slider"; }
    void setControlValue (const V& value) override { setValue (value.getDouble(), juce::dontSendNotification); }
    V getControlValue() const override { return V::makeNormal (getValue()); }
};

struct ImageSlider : StylableImageSliderComponent
{
    ImageSlider() { setRange (0.0, 1.0, 0.25); }
    juce::String getElementName() const override { return "test-image-slider"; }
    void setControlValue (const V& value) override { setValue (value.getDouble(), juce::sendNotificationSync); }
};

/** An element that asks for a timeout while the skin is being built. */
struct TimeoutProbe : juce::Component, ComponentAdditionalBehaviour
{
    juce::String getElementName() const override { return "probe"; }

    void elementCreated() override
    {
        juce::String result;
        answer = GuiActionManager::instance->executeSnippet ("f ('during load')", result, 100);
    }

    int answer = 0;
};

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position,
                             now, 1, false);
}

const char* const recorder = "var log = [];"
                             "function f() { log.push (Array.prototype.join.call (arguments, '|')); }"
                             "function mark() { log.push ('mark'); }";

class ScriptEventsTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        centre.setHead (&controls);
        centre.registerControls (controls);
        centre.setAliasTranslator (&translator);
        translator.registerAlias ("fam(Mixer).FilterOnOffA", logicAddress);
        translator.registerAlias ("fam(Mixer).VolumeA", normalAddress);
        translator.registerAlias ("fam(Mixer).Layout", integerAddress);
        host = std::make_unique<RecordingHost>();
        host->setLayoutManager (&manager, nullptr);
        host->setAliasTranslator (&translator);
    }

    void TearDown() override
    {
        manager.unload (true, true, true);
        host.reset();
        centre.setHead (nullptr);
    }

    int load (const juce::String& style, const juce::String& body, const juce::String& bodyAttributes = {})
    {
        manager.unload (true, true, true);
        file.getFile().replaceWithText ("<application><head><style>" + style + "</style><script>" + recorder
                                        + "</script></head><body" + bodyAttributes + ">" + body + "</body></application>");
        const auto result = manager.load (file.getFile().getFullPathName(), true, true, true);
        host->texts.clear();
        controls.commands.clear();
        return result;
    }

    /** What the recorder's functions received since the last call, one call a line. */
    juce::String logged()
    {
        juce::String result;
        host->runCompiled ("log.splice (0).join ('\\n')", "test", result);
        return result;
    }

    LayoutComponent& component (const juce::String& id)
    {
        auto* found = manager.getComponentById (id);

        if (found == nullptr)
            throw std::runtime_error ("no component " + id.toStdString());

        return *found;
    }

    struct Sent
    {
        control::ControlAddress address;
        std::int32_t kind;
        V operand;
    };

    std::vector<Sent> sent()
    {
        std::vector<Sent> list;

        for (const auto& command : std::exchange (controls.commands, {}))
            list.push_back ({ command.getAddress(), command.getAction().getKind(), command.getAction().getOperand() });

        return list;
    }

    FakeDisplays displays { { { 0, 0, 1920, 1080 } } };
    control::ControlCenter centre;
    DescribedControls controls;
    zindo::test::MapAliasTranslator translator;
    LayoutManager manager;
    std::unique_ptr<RecordingHost> host;
    juce::TemporaryFile file { ".xml" };
};

//==================================================================================================
TEST_F (ScriptEventsTest, ATimeoutRunsOnceAfterItsDelayAndAClearedOneIsDroppedAtOnce)
{
    TimeoutProbe probe;
    manager.registerNativeComponent (&probe, "probe");
    ASSERT_EQ (load ({}, "<block id='probe'/>"), skinBuilt);
    EXPECT_EQ (probe.answer, -1) << "nothing is scheduled while the skin loads";
    juce::String result;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto id = host->executeSnippet ("f ('late', Date.now())", result, 100);
    const auto cleared = host->executeSnippet ("f ('cleared')", result, 100);
    EXPECT_EQ (id, 0);
    EXPECT_EQ (cleared, 1) << "ids count on";

    host->clearTimeout (cleared);
    EXPECT_FALSE (host->isTimeoutPending (cleared)) << "the cleared text is not kept";
    host->clearTimeout (12345);

    double ranAfter = 0;

    while (host->isTimeoutPending (id) && juce::Time::getMillisecondCounterHiRes() - start < 3000)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        ranAfter = juce::Time::getMillisecondCounterHiRes() - start;
    }

    EXPECT_GE (ranAfter, 90.0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    EXPECT_TRUE (logged().startsWith ("late|")) << "once, and the cleared one never";
    EXPECT_EQ (logged(), "");

    // A delay of 0 runs at once, inside the call.
    EXPECT_EQ (host->executeSnippet ("f ('now')", result, 0), 0);
    EXPECT_EQ (logged(), "now");
    EXPECT_EQ (host->executeSnippet ("f (", result, 0), -1);

    // A timeout that fires while no skin is loaded is refused and forgotten all the same.
    const auto orphan = host->executeSnippet ("f ('orphan')", result, 20);
    manager.unload (false, false, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_FALSE (host->isTimeoutPending (orphan));
    EXPECT_EQ (host->executeSnippet ("f ('unloaded')", result, 10), -1);
}

TEST_F (ScriptEventsTest, KeyHandlersMatchTheKeyCodeAndGetThePressedKeysDescription)
{
    ASSERT_EQ (load ({}, "<block id='pane'/>"), skinBuilt);

    host->registerKeyPressHandler ("ctrl + S", "f");
    host->registerKeyPressHandler ("ctrl + S", "f");
    host->registerKeyPressHandler ("", "f");
    host->registerKeyPressHandler ("+", "f");
    EXPECT_EQ (host->getNumKeyPressHandlers(), 3u) << "an invalid description is ignored";

    const auto plainS = juce::KeyPress::createFromDescription ("S");
    EXPECT_FALSE (host->keyPressed (plainS, nullptr));
    EXPECT_EQ (logged(), plainS.getTextDescription() + "\n" + plainS.getTextDescription())
        << "twice, with the key as pressed";

    // A layout component reports a change of modifiers as key code 43.
    component ("pane").modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (logged(), juce::KeyPress (43, juce::ModifierKeys::shiftModifier, 0).getTextDescription());

    EXPECT_TRUE (host->keyStateChanged (true, nullptr));
    EXPECT_FALSE (host->keyStateChanged (false, nullptr));

    host->unregisterKeyPressHandler ("S", "f");
    EXPECT_EQ (host->getNumKeyPressHandlers(), 3u) << "other modifiers: another key press";
    host->unregisterKeyPressHandler ("ctrl + S", "f");
    EXPECT_EQ (host->getNumKeyPressHandlers(), 1u) << "every registration of the pair goes";

    ASSERT_EQ (load ({}, {}), skinBuilt);
    EXPECT_EQ (host->getNumKeyPressHandlers(), 0u) << "a reload drops them";
}

TEST_F (ScriptEventsTest, ControlHandlerCallsByValueKind)
{
    const juce::String alias ("fam(Mixer).FilterOnOffA");

    const std::pair<V, const char*> cases[] = {
        { V::makeLogic (true), "f('fam(Mixer).FilterOnOffA', true);" },
        { V::makeLogic (false), "f('fam(Mixer).FilterOnOffA', false);" },
        { V::makeNormal (1.0 / 3.0), "f('fam(Mixer).FilterOnOffA', 0.333333333);" },
        { V::makeNormal (0.25), "f('fam(Mixer).FilterOnOffA', 0.25);" },
        { V::makeInteger (-42), "f('fam(Mixer).FilterOnOffA', -42);" },
        { V::makeString ("it's"), "f('fam(Mixer).FilterOnOffA', 'it\\'s');" },
        { V::makeReal (128.123456789), "f('fam(Mixer).FilterOnOffA', '128.123457');" },
        { V::makeReal (1.0e20), "f('fam(Mixer).FilterOnOffA', '1e+20');" },
        { V::makeTrigger(), "" },
        { V::makePolar (0.5), "" },
        { V::makeScratch ({}), "" },
        { V::makeModifier (1), "" },
        { V(), "" },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (GuiActionManager::makeControlHandlerCall ("f", alias, value), expected) << value.toString();
}

TEST_F (ScriptEventsTest, ControlHandlersWaitForTheTranslatorAndRunOncePerRegistration)
{
    ASSERT_EQ (load ({}, {}), skinBuilt);
    host->setAliasTranslator (nullptr);
    host->registerCommandHandler ("fam(Mixer).FilterOnOffA", "f");
    host->registerCommandHandler ("fam(Mixer).FilterOnOffA", "f");
    host->registerCommandHandler ("fam(Nowhere).Nothing", "f");
    host->unregisterCommandHandler ("fam(Mixer).FilterOnOffA", "f");
    EXPECT_EQ (host->getNumPendingCommandHandlers(), 3u) << "pending pairs are not searched";

    controls.values[logicAddress] = V::makeLogic (true);
    centre.publishState (control::ControlState (logicAddress, V::makeLogic (true)));
    EXPECT_EQ (logged(), "") << "nothing without a translator";

    host->setAliasTranslator (&translator);
    EXPECT_EQ (host->getNumPendingCommandHandlers(), 0u);
    centre.publishState (control::ControlState (logicAddress, V::makeLogic (true)));
    EXPECT_EQ (host->texts.joinIntoString ("\n"),
               "f('fam(Mixer).FilterOnOffA', true);\nf('fam(Mixer).FilterOnOffA', true);");
    EXPECT_EQ (logged(), "fam(Mixer).FilterOnOffA|true\nfam(Mixer).FilterOnOffA|true");

    host->registerCommandHandler ("fam(Mixer).FilterOnOffA", "other");
    host->unregisterCommandHandler ("fam(Mixer).FilterOnOffA", "f");
    EXPECT_EQ (host->getNumCommandHandlers(), 2u) << "both registrations of the pair went; the unknown alias stays, unused";

    // The skin's scripts register their handlers again on every load: each runs once.
    ASSERT_EQ (load ({}, {}), skinBuilt);
    EXPECT_EQ (host->getNumCommandHandlers(), 0u);
    host->registerCommandHandler ("fam(Mixer).FilterOnOffA", "f");
    centre.publishState (control::ControlState (logicAddress, V::makeLogic (false)));
    EXPECT_EQ (logged(), "fam(Mixer).FilterOnOffA|false");
}

TEST_F (ScriptEventsTest, PublishedStatesReachBoundComponentsAndTakeOverReachesImageSliders)
{
    MixinSlider slider;
    ImageSlider imageSlider;
    juce::Slider plain;
    manager.registerNativeComponent (&slider, "volume");
    manager.registerNativeComponent (&imageSlider, "fader");
    manager.registerNativeComponent (&plain, "plain");
    const auto in = normalAddress.toString();

    ASSERT_EQ (load ({}, "<block id='volume' controlAddressIn='" + in + "' onValueChanged='f' onValueChangedControlAddressOut='" + in + "'/>"
                         "<block id='fader' controlAddressIn='" + in + "'/>"
                         "<block id='plain' controlAddressIn='" + in + "'/>"),
               skinBuilt);
    slider.addListener (host.get());

    controls.values[normalAddress] = V::makeNormal (0.75);
    centre.publishState (control::ControlState (normalAddress, V::makeNormal (0.75)));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.75);
    EXPECT_DOUBLE_EQ (imageSlider.getValue(), 0.75);
    EXPECT_DOUBLE_EQ (imageSlider.getTakeOverValue(), 0.75) << "the take-over mark follows the value";
    EXPECT_EQ (host->texts.joinIntoString ("\n"), "f(0.75, 'volume' )");
    EXPECT_TRUE (sent().empty()) << "a state shown is not sent back";

    host->takeOverStateChanged (normalAddress, V::makeNormal (0.3), V::makeNormal (0.75));
    EXPECT_DOUBLE_EQ (imageSlider.getTakeOverValue(), 0.25) << "snapped to the slider's interval";
    EXPECT_DOUBLE_EQ (imageSlider.getValue(), 0.75);

    // The user's own move goes to the control.
    host->texts.clear();
    slider.setValue (0.5, juce::sendNotificationSync);
    const auto moves = sent();
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0].address, normalAddress);
    EXPECT_EQ (moves[0].kind, A::setNormal);
    EXPECT_DOUBLE_EQ (moves[0].operand.getDouble(), 0.5);
    EXPECT_EQ (host->texts.joinIntoString ("\n"), "f(0.5, 'volume' )");
    slider.removeListener (host.get());
}

//==================================================================================================
// The program hands its translator to the manager once, before the first load: what the skin
// names by alias is bound at the end of the build, and again after every reload.
TEST_F (ScriptEventsTest, AliasBindingsGoLiveWhenTheTranslatorComesFirstAndStayLiveAfterReloads)
{
    manager.setAliasRegistry (&translator);
    ASSERT_EQ (load ("<fader xPositionning='left' yPositionning='top' width='200px' height='20px'/>",
                     "<slider-horizontal id='volume' class='fader' controlAddressIn='fam(Mixer).VolumeA'"
                     " onValueChangedControlAddressOut='fam(Mixer).VolumeA'/>"),
               skinBuilt);

    const std::function<int()> reloads[] = { [this] { return manager.reload(); },
                                             [this]
                                             {
                                                 juce::ApplicationCommandTarget::InvocationInfo f5 (
                                                     LayoutManager::reloadLayoutAndStyleCommand);
                                                 manager.perform (f5);
                                                 return manager.hasLoaded() ? (int) skinBuilt : -1;
                                             } };

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto* slider = dynamic_cast<juce::Slider*> (component ("volume").getContentComponent());
        ASSERT_NE (slider, nullptr);
        ASSERT_EQ (slider->getWidth(), 200);
        EXPECT_EQ (component ("volume").getAddress (LayoutComponent::addressIn), normalAddress.toString());

        // A drag to three quarters of the track sends about that value.
        sent();
        const auto y = (float) slider->getHeight() / 2.0f;
        slider->mouseDown (mouseEventAt (*slider, { 100.0f, y }, juce::ModifierKeys::leftButtonModifier));
        slider->mouseDrag (mouseEventAt (*slider, { 150.0f, y }, juce::ModifierKeys::leftButtonModifier));
        slider->mouseUp (mouseEventAt (*slider, { 150.0f, y }));
        const auto moves = sent();
        ASSERT_FALSE (moves.empty()) << "the drag sent nothing";
        EXPECT_EQ (moves.back().address, normalAddress);
        EXPECT_EQ (moves.back().kind, A::setNormal);
        EXPECT_NEAR (moves.back().operand.getDouble(), 0.75, 0.05);

        // A published state moves the widget.
        centre.publishState (control::ControlState (normalAddress, V::makeNormal (0.2)));
        EXPECT_NEAR (slider->valueToProportionOfLength (slider->getValue()), 0.2, 1e-6);

        if (round < 2)
        {
            host->texts.clear();
            ASSERT_EQ (reloads[round](), skinBuilt);
        }
    }
}

//==================================================================================================
TEST_F (ScriptEventsTest, DragsRunTheFunctionWithFractionsAndSendClampedNormals)
{
    const auto list = normalAddress.toString() + ";" + otherNormalAddress.toString() + ";" + logicAddress.toString();
    ASSERT_EQ (load ("<pad width='200' height='100'/><flat width='200' height='0'/>",
                     "<block id='pad' class='pad' onMouseDrag='f' onMouseDragControlAddressOut='" + list + "'/>"
                     "<block id='flat' class='flat' onMouseDrag='f' onMouseDragControlAddressOut='" + list + "'/>"),
               skinBuilt);
    auto& pad = component ("pad");
    ASSERT_EQ (pad.getWidth(), 200);
    ASSERT_EQ (pad.getHeight(), 100);

    struct Case
    {
        juce::Point<float> position;
        const char* call;
        double x, y;
    };

    const Case cases[] = {
        { { 0, 0 }, "f(0, 1);", 0.0, 1.0 },
        { { 100, 75 }, "f(0.5, 0.25);", 0.5, 0.25 },
        { { -50, 150 }, "f(-0.25, -0.5);", 0.0, 0.0 },
        { { 300, -100 }, "f(1.5, 2);", 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        host->texts.clear();
        host->mouseDraggedAt (pad, c.position);
        EXPECT_EQ (host->texts.joinIntoString ("\n"), c.call);

        const auto actions = sent();
        ASSERT_EQ (actions.size(), 3u) << c.call;
        const control::ControlAddress targets[] = { normalAddress, otherNormalAddress, logicAddress };

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (actions[i].address, targets[i]) << c.call;
            EXPECT_EQ (actions[i].kind, A::setNormal);
            EXPECT_DOUBLE_EQ (actions[i].operand.getDouble(), i == 0 ? c.x : c.y) << c.call << " " << i;
        }
    }

    // A component without area has no fractions: nothing runs, nothing is sent.
    host->texts.clear();
    auto& flat = component ("flat");
    ASSERT_EQ (flat.getHeight(), 0);
    host->mouseDraggedAt (flat, { 10, 0 });
    flat.mouseDrag (mouseEventAt (flat, { 10, 0 }));
    EXPECT_TRUE (host->texts.isEmpty());
    EXPECT_TRUE (sent().empty());

    // Through the component: the position is where the mouse is.
    juce::Desktop::setMousePosition (pad.localPointToGlobal (juce::Point<int> (50, 50)));
    host->texts.clear();
    pad.mouseDrag (mouseEventAt (pad, { 50, 50 }));
    EXPECT_EQ (host->texts.joinIntoString ("\n"), "f(0.25, 0.5);");
}

TEST_F (ScriptEventsTest, MouseClicksAndDoubleClicksSendByTheControlsKind)
{
    const auto logic = logicAddress.toString(), integer = integerAddress.toString();
    ASSERT_EQ (load ({}, "<block id='hover' onMouseEnter='f (\"in\")' onMouseExit='f (\"out\")' onMouseEnterControlAddressOut='" + logic
                             + "' onMouseExitControlAddressOut='" + logic + "' onMouseDown='f (\"down\")' onMouseDownControlAddressOut='" + logic
                             + "' onMouseUpControlAddressOut='" + logic + "'/>"
                             "<block id='resetter' onDblClick='f (\"double\")' onDblClickControlAddressOut='" + integer + "'/>"
                             "<block id='latch' onDblClickControlAddressOut='" + logic + "'/>"
                             "<block id='cue' onDblClickControlAddressOut='" + triggerAddress.toString() + "'/>"
                             "<block id='level' onDblClickControlAddressOut='" + normalAddress.toString() + "'/>"
                             "<debug-button id='toggle' onClick='f (\"click\")' onClickControlAddressOut='fam(Mixer).FilterOnOffA'/>"
                             "<debug-button id='command' onClickControlAddressOut='" + control::ControlAddress::makeApplication (appCommand).toString() + "'/>"
                             "<debug-button id='plainLayout' onClickControlAddressOut='" + integer + "'/>"),
               skinBuilt);

    auto& hover = component ("hover");
    hover.mouseEnter (mouseEventAt (hover, {}));
    hover.mouseExit (mouseEventAt (hover, {}));
    hover.mouseDown (mouseEventAt (hover, {}, juce::ModifierKeys::rightButtonModifier));
    hover.mouseUp (mouseEventAt (hover, {}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (logged(), "in\nout\ndown");
    auto actions = sent();
    ASSERT_EQ (actions.size(), 4u);
    const bool expectedLogic[] = { true, true, true, false };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (actions[i].address, logicAddress);
        EXPECT_EQ (actions[i].kind, A::setLogic);
        EXPECT_EQ (actions[i].operand.getLogic(), expectedLogic[i]) << i << ": an exit sends true as an entry does";
    }

    // Item drags over the component send true on entry and on exit.
    hover.setAddress (LayoutComponent::addressOnItemDragEnter, logicAddress.toString());
    hover.setAddress (LayoutComponent::addressOnItemDragExit, logicAddress.toString());
    host->itemDragEntered (&hover);
    host->itemDragExited (&hover);
    actions = sent();
    ASSERT_EQ (actions.size(), 2u);
    EXPECT_TRUE (actions[0].operand.getLogic());
    EXPECT_TRUE (actions[1].operand.getLogic());

    // Only buttons fall back on the alias translator: other events need an address.
    hover.setAddress (LayoutComponent::addressOnMouseExit, "fam(Mixer).FilterOnOffA");
    host->mouseExited (&hover);
    EXPECT_TRUE (sent().empty());
    logged();

    for (const auto* id : { "resetter", "latch", "cue", "level" })
        component (id).mouseDoubleClick (mouseEventAt (component (id), {}));

    EXPECT_EQ (logged(), "double");
    actions = sent();
    ASSERT_EQ (actions.size(), 3u) << "a Normal control gets nothing from a double click";
    EXPECT_EQ (actions[0].address, integerAddress);
    EXPECT_EQ (actions[0].kind, A::reset);
    EXPECT_EQ (actions[1].kind, A::setLogic);
    EXPECT_TRUE (actions[1].operand.getLogic());
    EXPECT_EQ (actions[2].address, triggerAddress);
    EXPECT_EQ (actions[2].kind, A::trigger);

    // Buttons: the alias is translated when it does not parse as an address.
    for (const auto* id : { "toggle", "command", "plainLayout" })
        host->buttonClicked (dynamic_cast<juce::Button*> (component (id).getContentComponent()));

    EXPECT_EQ (logged(), "click");
    actions = sent();
    ASSERT_EQ (actions.size(), 1u) << "an Integer control takes nothing from a button that is no image button";
    EXPECT_EQ (actions[0].address, logicAddress);
    EXPECT_EQ (actions[0].kind, A::toggleLogic);
    EXPECT_EQ (controls.invoked, juce::Array<juce::CommandID> { appCommand }) << "an application address is triggered";
}

TEST_F (ScriptEventsTest, ImageButtonsSendTheirStepTheirSelectionOrTheirValue)
{
    // The hosted buttons are configured from their elements as the skin builds.
    StylableImageButtonComponent stepper, chooser, level;
    manager.registerNativeComponent (&stepper, "stepper");
    manager.registerNativeComponent (&chooser, "chooser");
    manager.registerNativeComponent (&level, "level");

    ASSERT_EQ (load ({}, "<block id='stepper' onClickControlAddressOut='fam(Mixer).Layout'>"
                         "<param name='controlValueDelta' value='-2'/></block>"
                         "<block id='chooser' onClickControlAddressOut='" + integerAddress.toString() + "' onValueChanged='f' onSubmit='f'>"
                         "<option id='3' selected='1'>three</option><option id='7'>seven</option></block>"
                         "<block id='level' onClickControlAddressOut='fam(Mixer).VolumeA'>"
                         "<param name='controlValue' value='0.4'/></block>"),
               skinBuilt);

    for (auto* button : { &stepper, &chooser, &level })
        host->buttonClicked (button);

    auto actions = sent();
    ASSERT_EQ (actions.size(), 3u);
    EXPECT_EQ (actions[0].kind, A::addInteger);
    EXPECT_EQ (actions[0].operand.getInteger(), -2);
    EXPECT_EQ (actions[1].kind, A::setInteger);
    EXPECT_EQ (actions[1].operand.getInteger(), 3);
    EXPECT_EQ (actions[2].address, normalAddress);
    EXPECT_EQ (actions[2].kind, A::setNormal);
    EXPECT_DOUBLE_EQ (actions[2].operand.getDouble(), 0.4);

    // The host became the button's selection listener as the skin built it; it hears of a
    // change later, from the message loop.
    chooser.setSelectedId (7);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return host->texts.size() >= 2; }, 30000));
    EXPECT_EQ (host->texts.joinIntoString ("\n"), "f(7)\nf(7)");
    actions = sent();
    ASSERT_EQ (actions.size(), 1u);
    EXPECT_EQ (actions[0].kind, A::setInteger);
    EXPECT_EQ (actions[0].operand.getInteger(), 7);
}

TEST_F (ScriptEventsTest, TextFieldsSubmitEscapeAndSendTheirText)
{
    const auto out = "' onValueChangedControlAddressOut='" + stringAddress.toString() + "'";
    ASSERT_EQ (load ({}, "<debug-edit id='asCall' onSubmit='mark();' onEscape='mark();" + out + "/>"
                         "<debug-edit id='byName' onSubmit='f' onEscape='f' onValueChanged='f" + out + "/>"),
               skinBuilt);

    auto& asCall = dynamic_cast<juce::TextEditor&> (*component ("asCall").getContentComponent());
    auto& byName = dynamic_cast<juce::TextEditor&> (*component ("byName").getContentComponent());
    asCall.setText ("it's", false);
    byName.setText ("it's", false);
    host->texts.clear();
    sent();

    host->textEditorReturnKeyPressed (asCall);
    host->textEditorEscapeKeyPressed (asCall);
    host->textEditorReturnKeyPressed (byName);
    host->textEditorEscapeKeyPressed (byName);
    host->textEditorTextChanged (byName);

    EXPECT_EQ (host->texts.joinIntoString ("\n"),
               "mark();\nmark();\nf('it\\'s');\nf('it\\'s');\nf('it\\'s');");
    EXPECT_EQ (logged(), "mark\nmark\nit's\nit's\nit's");

    const auto actions = sent();
    ASSERT_EQ (actions.size(), 3u) << "submits and changes send, escapes do not";

    for (const auto& action : actions)
    {
        EXPECT_EQ (action.address, stringAddress);
        EXPECT_EQ (action.kind, A::setString);
        EXPECT_EQ (action.operand.getText(), "it's");
    }
}

TEST_F (ScriptEventsTest, AResizeRunsOnResizedAndAMoveDoesNot)
{
    ASSERT_EQ (load ("<box width='50' height='50'/>",
                     "<block id='box' class='box' onResized='f (\"resized\")' onVisibilityChanged='f (\"shown\")'/>"),
               skinBuilt);
    auto& box = component ("box");

    box.setTopLeftPosition (box.getX() + 5, box.getY());
    EXPECT_EQ (logged(), "");
    box.setSize (60, 70);
    EXPECT_EQ (logged(), "resized");
    box.setVisible (! box.isVisible());
    EXPECT_EQ (logged(), "shown");

    // The body's own: its window resized, the script reads the body's new size.
    ASSERT_EQ (load ("<body width='300px' height='200px'/>", "<block id='box' class='box'/>",
                     " onResized='f (getComponent (\"body\").width, getComponent (\"body\").height)'"),
               skinBuilt);
    auto* body = manager.getBodyComponent();
    ASSERT_NE (body, nullptr);
    body->setSize (280, 150);
    EXPECT_EQ (logged(), "280|150");
}

} // namespace
