#include "core/DisplaySession.h"
#include "program/BrelvoxAboutWindow.h"
#include "program/TranslatingTooltipWindow.h"
#include "program/ZindoReleaseProgram.h"
#include "support/FakeDesktopOpener.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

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
