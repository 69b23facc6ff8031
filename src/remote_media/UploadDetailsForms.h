#pragma once

#include "remote_media/AuthInfo.h"
#include "remote_media/ServiceInfos.h"
#include "remote_media/TraversableTextEditor.h"
#include "remote_media/UploadDetails.h"
#include "remote_media/UploadResultDialog.h"

#include "vice/ImageURLComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace remote_media
{

/** The details an upload sends, edited before it starts: title, tags, description, privacy
    and, for SoundCloud and Mixcloud, the picture. Every change goes straight into the adapter's
    details record. Ends with 1 (Ok), -1 (Cancel), -2 (Logout) or 0 (Escape or the close button).

    The four services' forms share this one component and differ in their layout and in the
    fields they fill (the subclasses below). Message thread; the form, the descriptor and the
    details record must outlive the dialog. */
class UploadDetailsForm : public juce::Component,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          public juce::ComboBox::Listener,
                          public juce::Timer,
                          private AuthInfo::Listener
{
public:
    ~UploadDetailsForm() override;

    /** Shows the form in a modal dialog titled with the service's name; its result. */
    int runModal();

    /** The details form of the front modal dialog, if that is one. */
    static UploadDetailsForm* getFrontForm();

    /** Ends the dialog the form is in with the code and hides the form; nothing without one. */
    void closeWith (int code);

    /** The picture chosen as the user would in the file chooser: decoded (a file that does not
        decode leaves no picture), cut to its centred square. */
    void choosePicture (const juce::File& file);

    void resized() override;
    void paint (juce::Graphics& g) override;

    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void timerCallback() override;

    /** The picture as the form stores it: the centred square of the image. */
    static juce::Image cropToSquare (const juce::Image& image);

    juce::ImageComponent logo;
    vice::ImageURLComponent userImage { "userImage" };
    juce::Label username { "username" };
    juce::TextButton logoutButton;
    juce::ImageComponent trackImage { "trackImage" };
    juce::DrawableButton addButton { "add", juce::DrawableButton::ImageRaw };
    juce::DrawableButton removeButton { "remove", juce::DrawableButton::ImageRaw };
    TraversableTextEditor titleEditor { "title" };
    TraversableTextEditor tagsEditor { "tags" };
    TraversableTextEditor descriptionEditor { "description" };
    juce::ToggleButton postTrackListToggle { "Post Tracklist as comments" };
    juce::ComboBox privacy { "privacy" };
    WebLinkButton connectionsLink;
    juce::TextButton okButton, cancelButton;

protected:
    /** Which children a service shows, and where (in a form of 300 by 600). */
    struct Layout
    {
        juce::String logoName;
        bool avatar = true, picture = true, toggle = false, link = false;
        bool titleRequired = true;
        juce::Rectangle<int> username { 55, 174, 160, 30 }, title { 90, 214, 190, 20 }, tags { 90, 240, 190, 34 },
            description { 20, 286, 260, 200 }, privacy, linkBounds, ok, cancel;
        juce::StringArray privacyItems;
        juce::String linkAddress;
        juce::String dialogTitle;
    };

    UploadDetailsForm (const ServiceInfos& descriptor, UploadDetails& details, AuthInfo& token, juce::StringArray& userTags,
                       const Layout& layout);

    /** The privacy item chosen (1 is the first). */
    virtual void privacyChosen (int itemId) = 0;
    virtual void toggleChanged (bool) {}

    const ServiceInfos& infos;
    UploadDetails& details;

private:
    void updatePicture();
    void applyTagLimit();
    /** The user's name and picture, as the login has them now (a restored login may learn
        them while the form shows). */
    void authInfoChanged (AuthInfo* info) override;

    AuthInfo& login;
    juce::String shownAvatarUrl;
    juce::StringArray& userTags;
    const Layout layout;
};

class SoundcloudUploadDetailsForm : public UploadDetailsForm
{
public:
    SoundcloudUploadDetailsForm (const SoundcloudServiceInfos& descriptor, SoundcloudUploadDetails& details, AuthInfo& token);

private:
    void privacyChosen (int itemId) override;
    void toggleChanged (bool on) override;
    SoundcloudUploadDetails& soundcloud;
};

class MixcloudUploadDetailsForm : public UploadDetailsForm
{
public:
    MixcloudUploadDetailsForm (const MixcloudServiceInfos& descriptor, MixcloudUploadDetails& details, AuthInfo& token);

private:
    void privacyChosen (int) override {}
};

class YoutubeUploadDetailsForm : public UploadDetailsForm
{
public:
    YoutubeUploadDetailsForm (const YoutubeServiceInfos& descriptor, YoutubeUploadDetails& details, AuthInfo& token);

private:
    void privacyChosen (int itemId) override;
    YoutubeUploadDetails& youtube;
};

class DailymotionUploadDetailsForm : public UploadDetailsForm
{
public:
    DailymotionUploadDetailsForm (const DailymotionServiceInfos& descriptor, DailymotionUploadDetails& details, AuthInfo& token);

private:
    void privacyChosen (int itemId) override;
    DailymotionUploadDetails& dailymotion;
};

} // namespace remote_media
