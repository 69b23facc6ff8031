#pragma once

#include "tracks/remote/RemoteTracks.h"

#include "remote_media/Service.h"
#include "stuff/Path.h"
#include "vice/ImageURLComponent.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks
{

/** What the SoundCloud drive shows while nothing is searched: the logged-in user's card, or an
    invitation to connect, with the link to the browser extension under it. Links open through
    core::openWebAddress (http and https only). Message thread. */
class SoundcloudWelcomeComponent : public juce::Component
{
public:
    /** The user's card, 400 x 100: avatar, name, followers, tracks and favourites; a click opens
        the profile page. */
    class UserInfo : public juce::Button
    {
    public:
        UserInfo();

        void setUser (const juce::String& name, const juce::String& avatarUrl, const juce::String& profileUrl,
                      const juce::String& followers, const juce::String& tracks, const juce::String& favourites);

        void resized() override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;

        juce::Label name, followers, trackCount, favourites;
        vice::ImageURLComponent avatar { "userAvatar" };
        juce::String profile;
        std::unique_ptr<juce::Drawable> followersIcon, tracksIcon, favouritesIcon;
    };

    /** The invitation, 400 x 150: the service's logo, the welcome text and "Connect to
        SoundCloud", which logs in (nothing but a new layout while Shift, Ctrl or Alt is held). */
    class AnonymousInfo : public juce::Component, public juce::Button::Listener
    {
    public:
        AnonymousInfo();
        ~AnonymousInfo() override;

        void setService (remote_media::Service* service);
        void resized() override;
        void buttonClicked (juce::Button*) override;

        core::Ref<remote_media::Service> service;
        juce::ImageComponent logo;
        juce::Label text;
        juce::TextButton connect { "Connect to SoundCloud" };
    };

    /** The extension's link: opened through core::openWebAddress, never through JUCE's own
        opener (which hands the address to a shell). */
    class ExtensionLink : public juce::HyperlinkButton
    {
    public:
        void clicked() override;
    };

    SoundcloudWelcomeComponent();
    ~SoundcloudWelcomeComponent() override;

    /** The service shown (may be null): the user's card while its login holds an access token,
        else the invitation. */
    void setService (remote_media::Service* newService);
    remote_media::Service* getService() const noexcept { return service.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    core::Ref<remote_media::Service> service;
    UserInfo user;
    AnonymousInfo anonymous;
    ExtensionLink extension;
};

/** The strip of search choices above a remote pane's table while a search is typed, 35 pixels
    high: "Search:", then "All <service>" (the whole service) and the folder the search started
    from, one of them on. "All …" searches again at the service's drive and shows it; the folder
    button shows the folder again. Message thread. */
class RemoteSearchOptions : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int preferredHeight = 35;

    RemoteSearchOptions();
    ~RemoteSearchOptions() override;

    /** Follows the node the browser shows. */
    void setNode (RemoteTracksNode* node);
    /** Follows the search box: a searchable node's rows search again with the text. */
    void setSearchText (const juce::String& text);

    /** The node shown is the one at which the search began. */
    bool isAtFolder() const noexcept { return node != nullptr && node == folderNode; }
    bool isAtSearchOrigin() const noexcept { return isAtFolder(); }

    RemoteTracksNode* getNode() const noexcept { return dynamic_cast<RemoteTracksNode*> (node.get()); }
    const juce::String& getSearchText() const noexcept { return searchText; }
    const stuff::Path& getFolderPath() const noexcept { return folderPath; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::Label label { {}, "Search:" };
    juce::ToggleButton root { "root" }, folder { "folder" };

private:
    void show (const stuff::Uri& address);

    stuff::Path folderPath;
    core::Ref<stuff::Node> node, folderNode;
    juce::String searchText;
    vice::HorizontalLayoutManager layout;
};

} // namespace tracks
