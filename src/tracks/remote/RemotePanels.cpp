#include "tracks/remote/RemotePanels.h"

#include "core/DesktopLauncher.h"
#include "stuff/Browser.h"
#include "stuff/NodeDock.h"
#include "stuff/RepositoryRegistry.h"

#include "remote_media/OnlineServices.h"

namespace tracks
{

namespace
{
std::unique_ptr<juce::Drawable> icon (const char* svg)
{
    // Our own pictures, written here: JUCE's parser is fine for them.
    if (auto xml = juce::parseXML (juce::String (svg)))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

const char* const followersSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><circle cx="10" cy="6" r="4" fill="#bbbbbb"/><path d="M2 19c0-5 4-8 8-8s8 3 8 8z" fill="#bbbbbb"/></svg>)";
const char* const tracksSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><path d="M7 3v10.5a3 3 0 1 0 2 2.8V7h6V3z" fill="#bbbbbb"/></svg>)";
const char* const favouritesSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><path d="M10 18 2 10a4.5 4.5 0 0 1 8-5 4.5 4.5 0 0 1 8 5z" fill="#bbbbbb"/></svg>)";

void topLeft (juce::Label& label, float height)
{
    label.setFont (juce::Font (height));
    label.setJustificationType (juce::Justification::topLeft);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

//==============================================================================
SoundcloudWelcomeComponent::UserInfo::UserInfo()
    : juce::Button ("userInfo"), followersIcon (icon (followersSvg)), tracksIcon (icon (tracksSvg)), favouritesIcon (icon (favouritesSvg))
{
    topLeft (name, 25.0f);
    for (auto* count : { &followers, &trackCount, &favourites })
        topLeft (*count, 15.0f);

    for (juce::Component* part : { (juce::Component*) &name, (juce::Component*) &avatar, (juce::Component*) &followers,
                                   (juce::Component*) &trackCount, (juce::Component*) &favourites })
        addAndMakeVisible (part);

    for (auto* drawable : { followersIcon.get(), tracksIcon.get(), favouritesIcon.get() })
        if (drawable != nullptr)
        {
            drawable->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (drawable);
        }

    avatar.setInterceptsMouseClicks (false, false);
    setSize (400, 100);
}

void SoundcloudWelcomeComponent::UserInfo::setUser (const juce::String& userName, const juce::String& avatarUrl,
                                                    const juce::String& profileUrl, const juce::String& followerCount,
                                                    const juce::String& tracksCount, const juce::String& favouriteCount)
{
    name.setText (userName, juce::dontSendNotification);
    followers.setText (followerCount, juce::dontSendNotification);
    trackCount.setText (tracksCount, juce::dontSendNotification);
    favourites.setText (favouriteCount, juce::dontSendNotification);
    profile = profileUrl;

    if (core::isWebAddress (avatarUrl))
        avatar.setURL (juce::URL (avatarUrl), {});
}

void SoundcloudWelcomeComponent::UserInfo::resized()
{
    const int w = getWidth(), h = getHeight();
    const int c = (int) ((double) (w - h - 20) / 3.0 - 40.0);

    avatar.setBounds (10, 10, h - 20, h - 20);
    name.setBounds (h - 10, 10, w - h - 20, 50);

    const juce::Rectangle<int> icons[] = { { h, 60, 20, 20 }, { h + c + 30, 60, 20, 20 }, { h + 2 * c + 60, 60, 20, 20 } };
    juce::Drawable* drawables[] = { followersIcon.get(), tracksIcon.get(), favouritesIcon.get() };
    for (int i = 0; i < 3; ++i)
        if (drawables[i] != nullptr)
            drawables[i]->setTransformToFit (icons[i].toFloat(), juce::RectanglePlacement::centred);

    followers.setBounds (h + 30, 60, c, 50);
    trackCount.setBounds (h + c + 60, 60, c, 50);
    favourites.setBounds (h + 2 * c + 90, 60, c, 50);
}

void SoundcloudWelcomeComponent::UserInfo::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId), highlighted, down);
}

void SoundcloudWelcomeComponent::UserInfo::clicked() { core::openWebAddress (profile); }

//==============================================================================
SoundcloudWelcomeComponent::AnonymousInfo::AnonymousInfo()
{
    logo.setImagePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    text.setText (juce::translate ("Welcome to Soundcloud.\nHere you can search or explore.\nConnect to SoundCloud to enjoy full experience!"),
                  juce::dontSendNotification);
    text.setJustificationType (juce::Justification::centred);
    connect.setButtonText (juce::translate ("Connect to SoundCloud"));
    connect.addListener (this);

    addAndMakeVisible (logo);
    addAndMakeVisible (text);
    addAndMakeVisible (connect);
    setSize (400, 150);
}

SoundcloudWelcomeComponent::AnonymousInfo::~AnonymousInfo() { connect.removeListener (this); }

void SoundcloudWelcomeComponent::AnonymousInfo::setService (remote_media::Service* newService)
{
    service = newService;
    logo.setImage (service != nullptr ? service->getLogo() : juce::Image());
}

void SoundcloudWelcomeComponent::AnonymousInfo::resized()
{
    const int w = getWidth();
    logo.setBounds (0, 0, w, 50);
    text.setBounds (0, 50, w, 50);
    connect.setBounds (0, 100, w, 50);
}

void SoundcloudWelcomeComponent::AnonymousInfo::buttonClicked (juce::Button*)
{
    const auto modifiers = juce::ModifierKeys::getCurrentModifiers();

    if (! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown()) && service != nullptr)
        service->login (true, true);

    if (auto* parent = getParentComponent())
        parent->resized();
}

void SoundcloudWelcomeComponent::ExtensionLink::clicked()
{
    // The page's address is the program's configuration; it opens only as http or https.
    core::openWebAddress (remote_media::getServiceConfiguration().browserExtensionAddress);
}

//==============================================================================
SoundcloudWelcomeComponent::SoundcloudWelcomeComponent()
{
    extension.setButtonText (juce::translate ("You can also use our Google Chrome extension"));
    extension.setFont (juce::Font (15.0f), false, juce::Justification::centred);

    addChildComponent (user);
    addChildComponent (anonymous);
    addAndMakeVisible (extension);
    setService (nullptr);
}

SoundcloudWelcomeComponent::~SoundcloudWelcomeComponent() = default;

void SoundcloudWelcomeComponent::setService (remote_media::Service* newService)
{
    service = newService;
    auto* login = service != nullptr ? service->getToken() : nullptr;

    if (login == nullptr || login->isLoggedOut())
    {
        user.setVisible (false);
        anonymous.setService (service.get());
        anonymous.setVisible (true);
    }
    else
    {
        anonymous.setVisible (false);
        user.setVisible (true);
        user.setUser (login->getUserName(), login->getAvatarUrl(), login->getUserProperty ("permalink_url"),
                      login->getUserProperty ("followers_count"), login->getUserProperty ("track_count"),
                      login->getUserProperty ("public_favorites_count"));
    }

    resized();
}

void SoundcloudWelcomeComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (0x2020010D));
}

void SoundcloudWelcomeComponent::resized()
{
    juce::Component* shown = user.isVisible() ? (juce::Component*) &user : (juce::Component*) &anonymous;
    shown->setCentrePosition (getLocalBounds().getCentre());
    extension.setBounds (shown->getX(), shown->getBottom(), shown->getWidth(), 15);

    const auto text = getLookAndFeel().findColour (juce::Label::textColourId);
    extension.setColour (juce::HyperlinkButton::textColourId,
                         juce::Colour::fromFloatRGBA (text.getFloatRed() / 1.4f, text.getFloatGreen() / 1.4f, text.getFloatBlue() / 1.4f,
                                                      text.getFloatAlpha()));
}

//==============================================================================
RemoteSearchOptions::RemoteSearchOptions()
{
    for (auto* toggle : { &root, &folder })
    {
        toggle->setRadioGroupId (1);
        toggle->addListener (this);
        addAndMakeVisible (toggle);
    }

    folder.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (label);
    layout.addItem (&label, 100);
    layout.addItem (&root, 150);
    layout.addItem (&folder, 300);
    layout.setMargins (5, 0);
    layout.setSpacing (5, 0);
}

RemoteSearchOptions::~RemoteSearchOptions()
{
    root.removeListener (this);
    folder.removeListener (this);
}

void RemoteSearchOptions::setNode (RemoteTracksNode* newNode)
{
    if (newNode == node.get())
        return;

    node = newNode;

    if (newNode == nullptr)
        return;

    // A search in progress keeps describing the folder it started from.
    if (auto* rows = dynamic_cast<RemoteDirectoryTracks*> (newNode->getRows().get()); rows != nullptr && rows->getSearchText().isNotEmpty())
        return;

    root.setToggleState (newNode->isSearchable(), juce::dontSendNotification);
    folder.setToggleState (! newNode->isSearchable(), juce::dontSendNotification);
    folderNode = newNode;
    newNode->getPath (folderPath);
    folder.setButtonText (newNode->getDisplayName());
    root.setButtonText (juce::translate ("All") + " " + folderPath.getSegments()[0]);
}

void RemoteSearchOptions::setSearchText (const juce::String& text)
{
    searchText = text;

    if (auto* remote = getNode(); remote != nullptr && remote->isSearchable())
        if (auto* rows = dynamic_cast<RemoteDirectoryTracks*> (remote->getRows().get()); rows != nullptr && rows->getSearchText() != text)
        {
            rows->setSearchText (text);
            rows->refresh();
        }
}

void RemoteSearchOptions::resized() { layout.layout (getLocalBounds()); }

void RemoteSearchOptions::show (const stuff::Uri& address)
{
    if (auto* dock = findParentComponentOfClass<stuff::NodeDock>())
        stuff::CdNodeDockCommand (dock, address).execute();
}

void RemoteSearchOptions::buttonClicked (juce::Button* button)
{
    if (folderNode == nullptr)
        return;

    const auto repositoryRoot = folderNode->getUri().getRoot();

    if (button == &root)
    {
        const auto first = folderPath.getSegments()[0];

        if (first.isEmpty())
            return;

        const stuff::Uri drive (repositoryRoot, stuff::Path ("/" + first));

        if (const auto found = stuff::findNode (drive))
            if (auto* rows = dynamic_cast<RemoteDirectoryTracks*> (found->getRows().get()))
            {
                rows->setSearchText (searchText);
                rows->refresh();
            }

        show (drive);
    }
    else if (button == &folder)
    {
        show (stuff::Uri (repositoryRoot, folderPath));
    }
}

} // namespace tracks
