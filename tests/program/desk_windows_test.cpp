#include "program/FramedSplashScreen.h"
#include "program/ZindoReleaseProgram.h"
#include "program/ui/HIDTutorialWindow.h"
#include "program/ui/PreferencesWindow.h"
#include "program/ui/ShutdownMessageAlertWindow.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "support/FakeDesktopOpener.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/SettingsPanel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using brelvox::PreferencesWindow;
using brelvox::ShutdownMessageAlertWindow;

juce::Rectangle<int> screenArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

/** Ends a window's modal state by a key and answers the result its modal callback got. */
int resultAfterKey (juce::Component& window, const juce::KeyPress& key, bool& handled)
{
    int result = -1;
    window.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
    handled = window.keyPressed (key);

    if (handled)
        zindo::test::runMessageLoopUntil ([&result] { return result != -1; });
    else
        window.exitModalState (7);

    return result;
}

//==============================================================================
class ShutdownMessageTest : public zindo::test::GuiTest
{
};

TEST_F (ShutdownMessageTest, WithoutAnAddressThereIsNoLinkAndTheHeightLeavesRoomForIt)
{
    ShutdownMessageAlertWindow window ("Thank you for playing.", "Visit us", {}, {});
    EXPECT_EQ (window.getLinkButton(), nullptr);
    EXPECT_EQ (window.getPictureLink(), nullptr);
    EXPECT_GT (window.getTextHeight(), 0);
    EXPECT_EQ (window.getHeight(), window.getTextHeight() + 46);
    EXPECT_EQ (window.getName(), "ShutdownMessageAlertWindow");
}

TEST_F (ShutdownMessageTest, AnAddressGivesATextLinkBelowTheText)
{
    ShutdownMessageAlertWindow window ("Thank you for playing.", "Visit us", "https://www.brelvox.com", {});
    auto* link = window.getLinkButton();
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (link->getButtonText(), "Visit us");
    EXPECT_EQ (link->getBounds(), juce::Rectangle<int> (0, window.getTextHeight() + 16, window.getWidth(), 25));
    EXPECT_EQ (window.getHeight(), window.getTextHeight() + 25 + 16);
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (10, 10, window.getWidth() - 20, window.getHeight() - 10));
}

TEST_F (ShutdownMessageTest, AnAddressWithAPictureGivesAPictureLink)
{
    juce::Image picture (juce::Image::ARGB, 120, 40, true);
    ShutdownMessageAlertWindow window ("Thank you for playing.", "Visit us", "https://www.brelvox.com", picture);
    auto* link = window.getPictureLink();
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (window.getLinkButton(), nullptr);
    EXPECT_EQ (link->getURL().toString (true), "https://www.brelvox.com");
    EXPECT_EQ (link->getY(), window.getTextHeight() + 16);
    EXPECT_EQ (link->getWidth(), window.getWidth());
    EXPECT_EQ (window.getHeight(), window.getTextHeight() + link->getHeight() + 16);

    // A click on the link ends the window's modal run.
    int result = -1;
    window.enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }), false);
    window.hyperlinkClicked (link);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&result] { return result != -1; }));
    EXPECT_EQ (result, 0);
}

TEST_F (ShutdownMessageTest, LongMessagesWrapWithinSevenTenthsOfTheScreenAndShortOnesStay350Wide)
{
    const auto widest = static_cast<int> (0.7f * static_cast<float> (screenArea().getWidth()));

    ShutdownMessageAlertWindow shortOne ("Bye.", {}, {}, {});
    EXPECT_EQ (shortOne.getWidth(), 350);

    juce::String longText;

    for (int i = 0; i < 200; ++i)
        longText << "This message is long enough to wrap on many lines. ";

    ShutdownMessageAlertWindow longOne (longText, {}, {}, {});
    EXPECT_LE (longOne.getWidth(), widest);
    EXPECT_GT (longOne.getWidth(), 350);
    EXPECT_GT (longOne.getTextLayout().getNumLines(), 10);
    EXPECT_LE (longOne.getTextLayout().getWidth(), static_cast<float> (widest));

    // Centred on the screen while hidden.
    EXPECT_LE (std::abs (longOne.getBounds().getCentreX() - screenArea().getCentreX()), 1);
}

TEST_F (ShutdownMessageTest, EscapeEndsItWithResultZeroAndOtherKeysAreNotHandled)
{
    ShutdownMessageAlertWindow window ("Bye.", {}, {}, {});
    window.setVisible (true);

    bool handled = false;
    EXPECT_EQ (resultAfterKey (window, juce::KeyPress (juce::KeyPress::escapeKey), handled), 0);
    EXPECT_TRUE (handled);

    resultAfterKey (window, juce::KeyPress ('a'), handled);
    EXPECT_FALSE (handled);
    resultAfterKey (window, juce::KeyPress (juce::KeyPress::returnKey), handled);
    EXPECT_FALSE (handled);
}

//==============================================================================
class PreferencesWindowTest : public zindo::test::GuiTest
{
protected:
    PreferencesWindowTest()
    {
        store.registerProvider (provider);
        PreferencesWindow::resetSessionState();
    }

    ~PreferencesWindowTest() override
    {
        delete window.getComponent();
        store.unregisterProvider (provider);
    }

    PreferencesWindow& open()
    {
        window = new PreferencesWindow (&store);
        return *dynamic_cast<PreferencesWindow*> (window.getComponent());
    }

    void storeBounds (const juce::String& text)
    {
        store.setProperty (PreferencesWindow::lastBoundsKey, settings::PropertyValue (text));
    }

    juce::String storedBounds() { return store.getProperty (PreferencesWindow::lastBoundsKey).getString(); }

    ZindoReleaseProgram programObject;
    velqa::BrelvoxSettingsProvider provider { 0 };
    settings::SettingsManager store;
    juce::Component::SafePointer<juce::Component> window;
};

TEST_F (PreferencesWindowTest, TheFirstOpeningIsCentredWithItsContentSizeAndTitle)
{
    ASSERT_EQ (storedBounds(), "");
    auto& preferences = open();

    EXPECT_EQ (preferences.getName(), "Zindo Preferences");
    EXPECT_EQ (preferences.getSettingsPanel().getWidth(), 600);
    EXPECT_EQ (preferences.getSettingsPanel().getHeight(), 640);
    EXPECT_TRUE (preferences.isVisible());
    EXPECT_TRUE (preferences.isOnDesktop());
    EXPECT_LE (std::abs (preferences.getBounds().getCentreX() - screenArea().getCentreX()), 1);
    EXPECT_LE (std::abs (preferences.getBounds().getCentreY() - screenArea().getCentreY()), 1);

    // Showing may report the place as a move; what is stored is then the place it has.
    const auto b = preferences.getBounds();
    const auto shown = juce::String (b.getX()) + " " + juce::String (b.getY()) + " " + juce::String (b.getWidth()) + " "
                     + juce::String (b.getHeight());
    EXPECT_TRUE (storedBounds().isEmpty() || storedBounds() == shown) << storedBounds();
}

TEST_F (PreferencesWindowTest, TheTitleFollowsTheInterfaceLanguage)
{
    auto& preferences = open();
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: French\n\"%s Preferences\" = \"Preferences de %s\"\n", false));
    preferences.languageChanged (nullptr);
    EXPECT_EQ (preferences.getName(), "Preferences de Zindo");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
    preferences.languageChanged (nullptr);
    EXPECT_EQ (preferences.getName(), "Zindo Preferences");
}

TEST_F (PreferencesWindowTest, ItsDesktopWindowIsAnOrdinaryDecoratedWindow)
{
    auto& preferences = open();
    const auto flags = preferences.getDesktopWindowStyleFlags();
    EXPECT_EQ (flags, 152);
    EXPECT_EQ (flags & juce::ComponentPeer::windowIsTemporary, 0);
    ASSERT_NE (preferences.getPeer(), nullptr);
    EXPECT_EQ (preferences.getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary, 0);
}

TEST_F (PreferencesWindowTest, StoredBoundsAreReadWithAnySeparatorAndCheckedDefensively)
{
    const struct
    {
        const char* text;
        bool valid;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { "10,20;600 640", true, { 10, 20, 600, 640 } },
        { "10 20 600 640", true, { 10, 20, 600, 640 } },
        { " 10\t20\r\n600,,640 ", true, { 10, 20, 600, 640 } },
        { "-1900 20 600 640", true, { -1900, 20, 600, 640 } },
        { "10 20 0 640", false, {} },
        { "10 20 600 -5", false, {} },
        { "10 20 600", false, {} },
        { "10 20 600 640 7", false, {} },
        { "10 20 6o0 640", false, {} },
        { "10 20 600.5 640", false, {} },
        { "10 20 99999999999 640", false, {} },
        { "", false, {} },
    };

    for (const auto& c : cases)
    {
        const auto parsed = PreferencesWindow::parseBounds (c.text);
        EXPECT_EQ (parsed.has_value(), c.valid) << c.text;

        if (parsed.has_value() && c.valid)
        {
            EXPECT_EQ (*parsed, c.bounds) << c.text;
        }
    }
}

TEST_F (PreferencesWindowTest, StoredBoundsAreUsedOnlyOnAMonitorAndOutsideOtherWindows)
{
    juce::Array<juce::Rectangle<int>> oneMonitor, mainWindow;
    oneMonitor.add ({ 0, 0, 1920, 1080 });
    mainWindow.add ({ 0, 0, 1280, 720 });

    EXPECT_TRUE (PreferencesWindow::isPlaceFree ({ 1300, 100, 600, 640 }, oneMonitor, {}));
    EXPECT_FALSE (PreferencesWindow::isPlaceFree ({ 2000, 100, 600, 640 }, oneMonitor, {}));    // the monitor has gone
    EXPECT_FALSE (PreferencesWindow::isPlaceFree ({ 100, 50, 600, 640 }, oneMonitor, mainWindow));
    EXPECT_TRUE (PreferencesWindow::isPlaceFree ({ 1300, 100, 600, 640 }, oneMonitor, mainWindow));
}

TEST_F (PreferencesWindowTest, StoredBoundsGiveTheWindowItsPlaceOrItIsCentred)
{
    {
        storeBounds ("1250,100;600 640");
        auto& preferences = open();
        EXPECT_EQ (preferences.getBounds(), juce::Rectangle<int> (1250, 100, 600, 640));
        delete window.getComponent();
    }
    {
        // Its centre lies beyond the only screen.
        storeBounds ("5000 100 600 640");
        auto& preferences = open();
        EXPECT_LE (std::abs (preferences.getBounds().getCentreX() - screenArea().getCentreX()), 1);
        delete window.getComponent();
    }
    {
        // Its centre lies over a window that is open already.
        juce::DocumentWindow mainWindow ("Main", juce::Colours::black, 0, true);
        mainWindow.setBounds (0, 0, 1280, 720);
        mainWindow.setVisible (true);
        storeBounds ("100 50 600 640");
        auto& preferences = open();
        EXPECT_LE (std::abs (preferences.getBounds().getCentreX() - screenArea().getCentreX()), 1);
        delete window.getComponent();
    }
}

TEST_F (PreferencesWindowTest, MovesAreStoredAsFourNumbers)
{
    auto& preferences = open();
    preferences.setBounds (30, 40, 610, 650);
    EXPECT_EQ (storedBounds(), "30 40 610 650");
    EXPECT_EQ (PreferencesWindow::getLastBounds(), juce::Rectangle<int> (30, 40, 610, 650));
}

TEST_F (PreferencesWindowTest, ReopeningShowsTheLastPage)
{
    open().showPage ("Video");
    delete window.getComponent();
    EXPECT_EQ (PreferencesWindow::getLastPageName(), "Video");

    EXPECT_EQ (open().getSettingsPanel().getCurrentPageName(), "Video");
}

TEST_F (PreferencesWindowTest, TheCloseButtonTellsTheListenersBeforeTheWindowGoes)
{
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { windowWasThere = window != nullptr; ++calls; }
        juce::Component::SafePointer<juce::Component> window;
        bool windowWasThere = false;
        int calls = 0;
    } listener;

    auto& preferences = open();
    listener.window = &preferences;
    preferences.addChangeListener (&listener);
    preferences.closeButtonPressed();

    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (listener.windowWasThere);
    EXPECT_EQ (window.getComponent(), nullptr);
}

//==============================================================================
juce::MouseEvent pressAt (juce::Component& component, int x, int y)
{
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> where (static_cast<float> (x), static_cast<float> (y));
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (mouse, where, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component,
                             now, where, now, 1, false);
}

class SplashAndTutorialTest : public zindo::test::GuiTest
{
protected:
    SplashAndTutorialTest() { store.registerProvider (provider); }
    ~SplashAndTutorialTest() override { store.unregisterProvider (provider); }

    bool showTutorial() { return store.getProperty (brelvox::HIDTutorialWindow::showTutorialKey).getBool(); }

    velqa::BrelvoxSettingsProvider provider { 0 };
    settings::SettingsManager store;
};

TEST_F (SplashAndTutorialTest, TheSplashWritesItsVersionAndStageInLightGreyInTheBoxAt115)
{
    juce::Image picture (juce::Image::RGB, 600, 340, true);
    juce::Graphics (picture).fillAll (juce::Colours::black);
    juce::Component::SafePointer<brelvox::FramedSplashScreen> splash (
        new brelvox::FramedSplashScreen ("Brelvox", "Zindo", "3.2.0", " Beta2", picture));

    EXPECT_EQ (splash->getShownText(), "3.2.0 Beta2");
    const juce::Font font;
    const auto box = brelvox::FramedSplashScreen::getTextBox (600, font, "3.2.0 Beta2");
    EXPECT_EQ (box, juce::Rectangle<int> (600 - (font.getStringWidth ("3.2.0 Beta2") + 44), 115,
                                          font.getStringWidth ("3.2.0 Beta2") + 44, juce::roundToInt (font.getHeight()) + 115));

    const auto shot = splash->createComponentSnapshot (splash->getLocalBounds(), false);
    int grey = 0, elsewhere = 0;

    for (int y = 4; y < shot.getHeight() - 4; ++y)
        for (int x = 4; x < shot.getWidth() - 4; ++x)
        {
            const auto pixel = shot.getPixelAt (x, y);

            if (pixel.getBrightness() < 0.05f)
                continue;

            if (box.contains (x, y))
                grey += pixel.withAlpha (1.0f) == juce::Colour (204, 204, 204) ? 1 : 0;
            else
                ++elsewhere;
        }

    EXPECT_GT (grey, 5);
    EXPECT_EQ (elsewhere, 0);
    delete splash.getComponent();
}

TEST_F (SplashAndTutorialTest, TheTutorialIsOneCentredWindowWithItsPictureAndButtons)
{
    ASSERT_FALSE (brelvox::HIDTutorialWindow::isOpen());
    auto window = std::make_unique<brelvox::HIDTutorialWindow> (&store);
    auto& content = window->getContent();

    EXPECT_TRUE (brelvox::HIDTutorialWindow::isOpen());
    EXPECT_EQ (window->getName(), "How to connect Pioneer CDJs?");
    EXPECT_EQ (window->getWidth(), 832);
    EXPECT_EQ (window->getHeight(), 640);
    EXPECT_EQ (content.getPicture().getBounds(), juce::Rectangle<int> (0, 0, 832, 640));
    EXPECT_TRUE (window->isVisible());
    EXPECT_LE (std::abs (window->getBounds().getCentreX() - screenArea().getCentreX()), 1);

    EXPECT_EQ (content.getDownloadButton().getBounds(), juce::Rectangle<int> (47, 236, 193, 24));
    EXPECT_EQ (content.getDownloadButton().findColour (juce::TextButton::buttonColourId), juce::Colour (255, 147, 30));
    EXPECT_EQ (content.getToggle().getBounds(), juce::Rectangle<int> (44, 640 - 36, 20, 20));
    EXPECT_TRUE (content.getToggle().getToggleState());

    // A second "hidTuto" while this one is open returns at once and opens nothing.
    const auto windows = juce::Desktop::getInstance().getNumComponents();
    brelvox::HIDTutorialWindow::show (&store);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);

    window.reset();
    EXPECT_FALSE (brelvox::HIDTutorialWindow::isOpen());
}

TEST_F (SplashAndTutorialTest, APressOnTheToggleCaptionFlipsTheSettingAndOneBelowDoesNothing)
{
    brelvox::HIDTutorialWindow window (&store);
    auto& content = window.getContent();
    ASSERT_TRUE (showTutorial());

    content.mouseDown (pressAt (content, 100, 610));
    EXPECT_FALSE (showTutorial());
    EXPECT_FALSE (content.getToggle().getToggleState());

    content.mouseDown (pressAt (content, 100, 630));
    EXPECT_FALSE (showTutorial());

    content.mouseDown (pressAt (content, 100, 610));
    EXPECT_TRUE (showTutorial());

    // The toggle itself stores its state too.
    content.getToggle().setToggleState (false, juce::dontSendNotification);
    content.buttonClicked (&content.getToggle());
    EXPECT_FALSE (showTutorial());
}

TEST_F (SplashAndTutorialTest, TheDownloadButtonOpensTheSupportPageWithoutAShell)
{
    zindo::test::FakeDesktopOpener opener;
    brelvox::HIDTutorialWindow window (&store);
    window.getContent().getDownloadButton().triggerClick();

    zindo::test::runMessageLoopUntil ([&] { return ! opener.getCalls().empty(); });
    const auto calls = opener.getCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls.front(), juce::StringArray (brelvox::HIDTutorialWindow::supportPageAddress));
}

} // namespace
