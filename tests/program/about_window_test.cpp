#include "support/LoopbackHttpStub.h"

#include "core/DisplaySession.h"
#include "program/BrelvoxAboutWindow.h"
#include "program/TranslatingTooltipWindow.h"
#include "program/ZindoReleaseProgram.h"
#include "support/FakeDesktopOpener.h"
#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace
{

struct DisplayFirst
{
    DisplayFirst() { core::openDisplaySession(); }
};

class AboutWindowTest : public ::testing::Test, private DisplayFirst
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

/** A beta build of the product, for the version line and the full name. */
class BetaZindo : public ZindoProgram
{
public:
    BetaZindo() : ZindoProgram (program::Version (3, 2, 0, "Beta2"), "Zindo", "com.brelvox.zindo.beta") {}
};

/** The DJ program without a product on top of it. */
class PlainBrelvox : public brelvox::BrelvoxProgram
{
public:
    PlainBrelvox()
        : brelvox::BrelvoxProgram ("Brelvox", "com.brelvox.dj", program::Version (3, 2, 0, "Release"), juce::URL(), juce::URL())
    {
    }

    int getDefaultRoutingMode() const override { return 0; }
    juce::Image getSplashImage() const override { return {}; }
    void getAudioDevicePresets (velqa::AudioDevicePresetList&) const override {}
};

/** The downloads page of the window the program object builds; "none" without a window. */
juce::String aboutWindowPage (program::Program& programObject, bool& hasPicture)
{
    std::unique_ptr<velqa::AboutWindow> window (programObject.createAboutWindow());
    auto* about = dynamic_cast<brelvox::BrelvoxAboutWindow*> (window.get());

    if (about == nullptr)
        return window == nullptr ? "none" : "not the program's about window";

    hasPicture = about->getBackground().isValid();
    return about->getDownloadsPage().toString (true);
}

} // namespace

TEST_F (AboutWindowTest, EachProgramClassBuildsItsOwnAboutWindow)
{
    bool hasPicture = false;
    {
        ZindoReleaseProgram zindo;
        EXPECT_EQ (aboutWindowPage (zindo, hasPicture), "https://www.brelvox.com/downloads/zindo");
        EXPECT_TRUE (hasPicture);
    }
    {
        PlainBrelvox brelvox;
        EXPECT_EQ (aboutWindowPage (brelvox, hasPicture), "https://www.brelvox.com/downloads");
        EXPECT_FALSE (hasPicture);
    }
    {
        BetaZindo beta;
        EXPECT_EQ (aboutWindowPage (beta, hasPicture), "none");
    }
}

TEST_F (AboutWindowTest, TheReleaseWindowNamesTheProductAndPlacesThePictureLinksSideBySide)
{
    ZindoReleaseProgram zindo;
    std::unique_ptr<brelvox::BrelvoxAboutWindow> window (brelvox::createZindoReleaseAboutWindow());
    auto& content = window->getContent();
    auto& textBlock = content.getTextBlock();

    EXPECT_EQ (window->getName(), "About");
    EXPECT_TRUE (window->getBackground().isValid());
    EXPECT_EQ (window->getBounds().getWidth(), window->getBackground().getWidth());
    EXPECT_EQ (window->getBounds().getHeight(), window->getBackground().getHeight());
    EXPECT_EQ (window->getDownloadsPage().toString (true), "https://www.brelvox.com/downloads/zindo");

    EXPECT_FALSE (textBlock.getText().contains ("%AppName%"));
    EXPECT_TRUE (textBlock.getText().startsWith ("Zindo\n"));
    EXPECT_EQ (textBlock.getVersionText(), "3.2.0");
    EXPECT_EQ (textBlock.getCreditsBounds(), juce::Rectangle<int> (10, 90, 380, 220));
    EXPECT_EQ (textBlock.getBounds(), content.getLocalBounds());
    EXPECT_EQ (content.getBounds(), window->getLocalBounds());
    EXPECT_TRUE (textBlock.getUpdateLinkImage().isValid());

    auto& website = content.getWebsiteLink();
    auto& forum = content.getForumLink();
    EXPECT_EQ (website.getButtonText(), "WEBSITE");
    EXPECT_EQ (forum.getButtonText(), "FORUM");
    EXPECT_EQ (website.getPosition(), juce::Point<int> (8, 70));
    EXPECT_EQ (forum.getPosition(), juce::Point<int> (78, 70));
    EXPECT_TRUE (website.getPicture().isValid());
    EXPECT_LE (website.getRight(), forum.getX());
    EXPECT_EQ (website.getAddress().toString (true), "https://www.brelvox.com");
    EXPECT_EQ (forum.getAddress().toString (true), "https://forum.brelvox.com");
}

TEST_F (AboutWindowTest, WithoutALinkPictureTheLinksMoveBelow)
{
    ZindoReleaseProgram zindo;
    brelvox::AboutComponent content ("text", "3.2.0", juce::Image());

    EXPECT_EQ (content.getWebsiteLink().getPosition(), juce::Point<int> (8, 105));
    EXPECT_EQ (content.getForumLink().getPosition(), juce::Point<int> (113, 105));
    EXPECT_FALSE (content.getTextBlock().getUpdateLinkImage().isValid());
    EXPECT_LE (content.getWebsiteLink().getRight(), content.getForumLink().getX());
}

TEST_F (AboutWindowTest, ABetaShowsItsStageAndTheLinksAreTranslated)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Deutsch\n\"WEBSITE\" = \"WEBSEITE\"\n\"About\" = \"Info\"", false));

    BetaZindo zindo;
    std::unique_ptr<brelvox::BrelvoxAboutWindow> window (brelvox::createBrelvoxAboutWindow());
    auto& content = window->getContent();

    EXPECT_EQ (window->getName(), "Info");
    EXPECT_EQ (content.getTextBlock().getVersionText(), "3.2.0 Beta2");
    EXPECT_TRUE (content.getTextBlock().getText().startsWith ("Zindo Beta2\n"));
    EXPECT_FALSE (content.getTextBlock().getText().contains ("%AppName%"));
    EXPECT_EQ (content.getWebsiteLink().getButtonText(), "WEBSEITE");
    EXPECT_EQ (content.getForumLink().getButtonText(), "FORUM");

    // The DJ program's window has no picture: the plain panel of 420 x 420.
    EXPECT_FALSE (window->getBackground().isValid());
    EXPECT_EQ (window->getWidth(), 420);
    EXPECT_EQ (window->getHeight(), 420);
    EXPECT_EQ (window->getDownloadsPage().toString (true), "https://www.brelvox.com/downloads");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (AboutWindowTest, EscapeAndReturnCloseTheWindowAndALinkOpensItsPageWithoutClosing)
{
    ZindoReleaseProgram zindo;
    zindo::test::FakeDesktopOpener opener;
    std::unique_ptr<brelvox::BrelvoxAboutWindow> window (brelvox::createZindoReleaseAboutWindow());
    auto& content = window->getContent();

    window->setVisible (true);
    window->enterModalState (false);

    // A press on a link reaches the link; one on the bare picture reaches the window.
    const auto linkCentre = content.getForumLink().getBounds().getCentre();
    EXPECT_EQ (window->getComponentAt (linkCentre), &content.getForumLink());
    EXPECT_EQ (window->getComponentAt (juce::Point<int> (300, 380)), window.get());

    content.getForumLink().triggerClick();
    zindo::test::runMessageLoopUntil ([&] { return ! opener.getCalls().empty(); });
    const auto calls = opener.getCalls();
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls.front(), juce::StringArray ("https://forum.brelvox.com"));
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isCurrentlyModal (false));

    EXPECT_FALSE (window->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (window->isVisible());

    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (window->isCurrentlyModal (false));

    window->setVisible (true);
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (window->isVisible());

    // A mouse press that nothing over the picture takes.
    window->setVisible (true);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> where (300.0f, 380.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (mouse, where, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                  juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                  juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                  window.get(), window.get(), now, where, now, 1, false);
    window->mouseDown (press);
    EXPECT_FALSE (window->isVisible());
}

//==============================================================================
namespace
{
/** A tooltip client that is not a settable one: it answers its own, final text. */
struct OwnTipComponent : public juce::Component, public juce::TooltipClient
{
    juce::String getTooltip() override { return "...word"; }
};
} // namespace

static juce::Image linkPicture (juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, 60, 30, true);
    juce::Graphics (picture).fillAll (colour);
    return picture;
}

TEST_F (AboutWindowTest, TheUpdateLinkPictureNeedsAnUpperCaseNameAndIsSetOnce)
{
    const juce::Rectangle<int> credits (10, 90, 380, 220);
    const auto first = linkPicture (juce::Colours::red);
    const auto second = linkPicture (juce::Colours::blue);

    velqa::AboutComponent nameless ("text", credits, "3.2.0", juce::Colours::white);
    nameless.setUpdateLinkImage (first);
    EXPECT_FALSE (nameless.getUpdateLinkImage().isValid());
    EXPECT_EQ (nameless.getFirstUpdatePanel().getParentComponent(), nullptr);

    velqa::AboutComponent named ("text", credits, "3.2.0", juce::Colours::white, { "ZINDO", "3.2.0.3", {} });
    named.setUpdateLinkImage (first);
    named.setUpdateLinkImage (second);
    EXPECT_EQ (named.getUpdateLinkImage().getPixelData(), first.getPixelData());
    EXPECT_EQ (named.getFirstUpdatePanel().getLinkImage().getPixelData(), first.getPixelData());
    EXPECT_FALSE (named.getSecondUpdatePanel().getLinkImage().isValid());

    // Cached under the low 32 bits of the pixel data's address; giving it again adds nothing.
    const auto key = (juce::int64) (std::int32_t) (std::intptr_t) first.getPixelData();
    EXPECT_EQ (juce::ImageCache::getFromHashCode (key).getPixelData(), first.getPixelData());
    velqa::AboutComponent again ("text", credits, "3.2.0", juce::Colours::white, { "ZINDO", "3.2.0.3", {} });
    again.setUpdateLinkImage (first);
    EXPECT_EQ (again.getUpdateLinkImage().getPixelData(), first.getPixelData());
}

TEST_F (AboutWindowTest, TheFirstUpdatePanelFillsTheBandAboveTheCreditsAndChecksWhenShown)
{
    std::atomic<int> checks { 0 };
    const velqa::UpdateCheck offer = [&checks] (const juce::String& name, const juce::String& version, juce::Thread&)
    {
        ++checks;
        return velqa::UpdateCheckAnswer { false, name == "ZINDO" && version == "3.2.0.3", "3.3.0", "https://example.org/get" };
    };

    struct Case
    {
        juce::String versionLine;
        juce::Rectangle<int> panel;
    };

    for (const auto& [versionLine, panel] : { Case { "3.2.0", { 0, 45, 375, 45 } }, Case { {}, { 0, 25, 375, 65 } } })
    {
        SCOPED_TRACE (versionLine);
        checks = 0;
        juce::Component window;
        window.setBounds (0, 0, 400, 400);
        window.addToDesktop (0);
        window.setVisible (true);

        velqa::AboutComponent page ("text", { 10, 90, 380, 220 }, versionLine, juce::Colours::white, { "ZINDO", "3.2.0.3", offer });
        const auto picture = linkPicture (juce::Colours::green);
        page.setUpdateLinkImage (picture);
        page.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (page);

        auto& first = page.getFirstUpdatePanel();
        EXPECT_EQ (first.getBounds(), panel);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&first] { return ! first.isChecking(); }));
        ASSERT_NE (first.getLink(), nullptr);
        EXPECT_EQ (first.getLink()->getButton().getButtonText(), "Update\nto 3.3.0");
        // Drawn with the page's picture, at the panel's right.
        EXPECT_EQ (first.getLink()->getBounds(), juce::Rectangle<int> (panel.getWidth() - 60, 0, 60, 30));

        // The second panel is held but not on this page: it never asks.
        EXPECT_EQ (page.getSecondUpdatePanel().getParentComponent(), nullptr);
        EXPECT_EQ (checks.load(), 1);
        window.removeChildComponent (&page);
    }
}

TEST_F (AboutWindowTest, TheProgramsAboutPageAsksWithItsUpperCaseNameAndFullVersion)
{
    {
        zindo::test::LoopbackHttpStub service;
        service.setAnswer (200, "<?xml version=\"1.0\"?><answer><update><version>3.2.1.3</version>"
                                "<link>https://example.com/zindo</link></update></answer>");
        zindo::test::ScopedEnvironment environment;
        environment.set ("ZINDO_UPDATE_URL", service.getAddress().toRawUTF8());

        ZindoReleaseProgram zindo;
        juce::Component window;
        window.setBounds (0, 0, 400, 400);
        window.addToDesktop (0);
        window.setVisible (true);
        brelvox::AboutComponent content ("text", "3.2.0", brelvox::AboutComponent::createLinkPicture());
        content.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (content);

        auto& panel = content.getTextBlock().getFirstUpdatePanel();
        EXPECT_EQ (panel.getParentComponent(), &content.getTextBlock());
        EXPECT_TRUE (content.getTextBlock().getUpdateLinkImage().isValid());
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&panel] { return ! panel.isChecking(); }, 20000));

        ASSERT_EQ (service.getRequestCount(), 1u);
        EXPECT_EQ (service.getRequests()[0].body, "action=version&applicationId=ZINDO&version=3.2.0.3");
        ASSERT_NE (panel.getLink(), nullptr);
        EXPECT_EQ (panel.getLink()->getButton().getButtonText(), "Update\nto 3.2.1");

        // Only the link takes clicks in the band; elsewhere they reach the window, which closes.
        EXPECT_EQ (window.getComponentAt (200, 60), &window);
        EXPECT_EQ (window.getComponentAt (340, 50), &panel.getLink()->getButton());
        window.removeChildComponent (&content);
    }
    {
        PlainBrelvox brelvox;
        brelvox::AboutComponent content ("text", "3.2.0", brelvox::AboutComponent::createLinkPicture());
        EXPECT_EQ (content.getTextBlock().getFirstUpdatePanel().getParentComponent(), nullptr);
        EXPECT_FALSE (content.getTextBlock().getUpdateLinkImage().isValid());
    }
}

TEST_F (AboutWindowTest, TheTooltipWindowShowsSettableTooltipsTranslated)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Deutsch\n\"word\" = \"Wort\"", false));

    brelvox::TranslatingTooltipWindow tooltips;
    juce::Label label;
    OwnTipComponent own;

    // Tooltips show only while the program is the active application: give a window the focus.
    juce::Component host;
    host.setBounds (100, 100, 200, 100);
    host.setWantsKeyboardFocus (true);
    host.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    host.setVisible (true);
    host.addAndMakeVisible (label);
    host.addAndMakeVisible (own);
    host.toFront (true);
    host.grabKeyboardFocus();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([] { return juce::Process::isForegroundProcess(); }, 3000));

    label.setTooltip ("...word");
    EXPECT_EQ (tooltips.getTipFor (label), "Wort...");
    label.setTooltip ("word");
    EXPECT_EQ (tooltips.getTipFor (label), "Wort");
    EXPECT_EQ (tooltips.getTipFor (own), "...word");

    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST_F (AboutWindowTest, OnlyTheNewestTooltipWindowWatchesThePointerAndAnOlderOneTakesOverWhenItGoes)
{
    // Each watching window asks the X server for the pointer eight times a second: a window
    // that would show nothing waits, and the next newest takes over when the newest goes.
    juce::Label label;
    label.setTooltip ("tip");
    juce::Component host;
    host.setBounds (100, 100, 200, 100);
    host.setWantsKeyboardFocus (true);
    host.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    host.setVisible (true);
    host.addAndMakeVisible (label);
    host.toFront (true);
    host.grabKeyboardFocus();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([] { return juce::Process::isForegroundProcess(); }, 3000));

    auto first = std::make_unique<brelvox::TranslatingTooltipWindow>();
    EXPECT_TRUE (first->isWatching());
    EXPECT_EQ (first->getTipFor (label), "tip");
    {
        auto second = std::make_unique<brelvox::TranslatingTooltipWindow>();
        auto third = std::make_unique<brelvox::TranslatingTooltipWindow>();
        EXPECT_FALSE (first->isWatching());
        EXPECT_FALSE (second->isWatching());
        EXPECT_TRUE (third->isWatching());

        // An older window going leaves the newest watching and the others waiting.
        second.reset();
        EXPECT_TRUE (third->isWatching());
        EXPECT_FALSE (first->isWatching());
        EXPECT_EQ (third->getTipFor (label), "tip");
        EXPECT_EQ (first->getTipFor (label), "");
    }
    EXPECT_TRUE (first->isWatching());
    EXPECT_EQ (first->getTipFor (label), "tip");
}
