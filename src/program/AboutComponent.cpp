#include "program/AboutComponent.h"

#include "core/DesktopLauncher.h"
#include "program/Accessors.h"
#include "program/UpdateRequest.h"

namespace brelvox
{

namespace
{
constexpr const char* creditsText =
    "%AppName%\n"
    "DJ performance software by Brelvox.\n"
    "\n"
    "Programming, sound and design: the Brelvox team.\n"
    "Controller mappings: the Brelvox team and the DJs who sent us theirs.\n"
    "Testing: everyone who played a set with a beta of %AppName%.";

constexpr const char* acknowledgementsText =
    "%AppName% is built with JUCE, SQLite, ICU, FFmpeg, mpg123, FLAC, Ogg Vorbis, TagLib, "
    "MediaInfoLib, the Rubber Band Library, FFTW, V8, OGRE, Boost, RapidXML, msgpack, zlib, "
    "minizip, libcurl and hidapi. Each remains the work and property of its authors and is "
    "used under its own licence, which comes with %AppName%.";

constexpr const char* closingText = "Thank you for playing with %AppName%.";

constexpr int linkPictureWidth = 66;
constexpr int linkPictureHeight = 22;
constexpr int plainLinkWidth = 100;

// The about page's update check: the same question as the start-up check, to the service the
// environment names (none: the check fails at once and the page shows the offline hint). The
// request gives up soon after the panel's thread is told to exit.
velqa::UpdateCheckAnswer askUpdateService (const juce::String& applicationName, const juce::String& applicationVersion, juce::Thread&)
{
    program::UpdateRequest request (program::UpdateRequest::getDefaultServiceAddress());
    request.setApplicationId (applicationName);
    request.setVersion (applicationVersion);
    const auto info = request.perform();

    velqa::UpdateCheckAnswer answer;
    answer.failed = info->failed;
    answer.updateAvailable = info->updateAvailable;
    answer.versionText = program::Version::fromString (info->version).toString (true, false).trimEnd();
    answer.link = info->link;
    return answer;
}

velqa::AboutComponent::UpdateService programUpdateService()
{
    return { program::getUpperCaseName(), program::getVersion().toString (true, true), askUpdateService };
}
} // namespace

//==============================================================================
AboutComponent::Link::Link (const juce::String& caption, const juce::URL& linkAddress, const juce::Image& linkPicture)
    : juce::Button (caption), address (linkAddress), picture (linkPicture)
{
    setTooltip (address.toString (false));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (picture.isValid())
        setSize (picture.getWidth(), picture.getHeight());
    else
        setSize (plainLinkWidth, linkPictureHeight);
}

void AboutComponent::Link::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds();
    auto colour = getTextColour();

    if (picture.isValid())
    {
        g.setOpacity (down ? 0.7f : 1.0f);
        g.drawImageWithin (picture, 0, 0, getWidth(), getHeight(), juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
        colour = highlighted ? juce::Colours::white : colour;
        g.setColour (colour);
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText (getButtonText(), area, juce::Justification::centred, true);
        return;
    }

    g.setColour (highlighted ? colour.brighter (0.4f) : colour);
    g.setFont (juce::Font (13.0f).withStyle (juce::Font::underlined));
    g.drawText (getButtonText(), area, juce::Justification::centredLeft, true);
}

void AboutComponent::Link::clicked()
{
    core::openWebAddress (address.toString (true));
}

//==============================================================================
AboutComponent::AboutComponent (const juce::String& text, const juce::String& versionLine, const juce::Image& linkPicture)
    : textBlock (text, { creditsX, creditsY, creditsWidth, creditsHeight }, versionLine, getTextColour(), programUpdateService()),
      websiteLink (TRANS ("WEBSITE"), getWebsiteAddress(), linkPicture),
      forumLink (TRANS ("FORUM"), getForumAddress(), linkPicture)
{
    addAndMakeVisible (textBlock);

    // The credits scroll as one wrapped paragraph followed by itself: the view starts again
    // after its first part, so the loop has no seam.
    const auto paragraph = text.replace ("\n\n", "\n").replace ("\n", "   ");
    textBlock.getCredits().setText (paragraph + "\n" + paragraph);

    if (linkPicture.isValid())
    {
        websiteLink.setTopLeftPosition (8, 70);
        forumLink.setTopLeftPosition (78, 70);
        textBlock.setUpdateLinkImage (linkPicture);
    }
    else
    {
        websiteLink.setTopLeftPosition (8, 105);
        forumLink.setTopLeftPosition (113, 105);
    }

    addAndMakeVisible (websiteLink);
    addAndMakeVisible (forumLink);

    // Lies over the whole window, which closes on a click that nothing here takes.
    setInterceptsMouseClicks (false, true);
}

AboutComponent::~AboutComponent() = default;

void AboutComponent::resized()
{
    textBlock.setBounds (getLocalBounds());
}

juce::String AboutComponent::createAboutText (const juce::String& fullName)
{
    const juce::String separator ("\n\n");
    const auto text = juce::String (juce::CharPointer_UTF8 (creditsText)) + separator
                    + juce::String (juce::CharPointer_UTF8 (acknowledgementsText)) + separator
                    + juce::String (juce::CharPointer_UTF8 (closingText));
    return text.replace ("%AppName%", fullName);
}

juce::String AboutComponent::createVersionLine (const program::Version& version)
{
    // The display form ends in a blank for a release, which has no stage to show.
    return version.toString (true, false).trimEnd();
}

juce::Image AboutComponent::createLinkPicture()
{
    juce::Image picture (juce::Image::ARGB, linkPictureWidth, linkPictureHeight, true);
    juce::Graphics g (picture);
    const auto area = picture.getBounds().toFloat().reduced (0.5f);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3f47), area.getY(), juce::Colour (0xff1c1f24),
                                                       area.getBottom()));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0xff6c7480));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    return picture;
}

const juce::URL& AboutComponent::getWebsiteAddress()
{
    static const juce::URL address ("https://www.brelvox.com");
    return address;
}

const juce::URL& AboutComponent::getForumAddress()
{
    static const juce::URL address ("https://forum.brelvox.com");
    return address;
}

juce::Colour AboutComponent::getTextColour()
{
    return juce::Colour (0xffd8dce2);
}

} // namespace brelvox
