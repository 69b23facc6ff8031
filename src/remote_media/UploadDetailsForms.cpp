#include "remote_media/UploadDetailsForms.h"

#include "remote_media/DefaultArtwork.h"

namespace remote_media
{

namespace
{
const juce::Colour darkGrey (85, 85, 85);

std::unique_ptr<juce::Drawable> picture (int side, bool filled, bool plus)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();

    if (plus)
    {
        const auto circle = area.reduced (2.0f);
        g.setColour (darkGrey);

        if (filled)
            g.fillEllipse (circle);
        else
            g.drawEllipse (circle, 2.0f);

        g.setColour (filled ? juce::Colours::white : darkGrey);
        const auto c = area.getCentre();
        const auto arm = (float) side * 0.25f;
        g.drawLine (c.x - arm, c.y, c.x + arm, c.y, 2.0f);
        g.drawLine (c.x, c.y - arm, c.x, c.y + arm, 2.0f);
    }
    else
    {
        g.setColour (filled ? darkGrey : juce::Colours::white);
        g.fillRect (area);
        g.setColour (darkGrey);
        g.drawRect (area, 1.0f);
        g.setColour (filled ? juce::Colours::white : darkGrey);
        g.drawLine (4.0f, 4.0f, (float) side - 4.0f, (float) side - 4.0f, 1.5f);
        g.drawLine ((float) side - 4.0f, 4.0f, 4.0f, (float) side - 4.0f, 1.5f);
    }

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

void setPictures (juce::DrawableButton& button, int side, bool plus)
{
    const auto normal = picture (side, false, plus);
    const auto over = picture (side, true, plus);
    button.setImages (normal.get(), over.get(), over.get());
}
} // namespace

UploadDetailsForm::UploadDetailsForm (const ServiceInfos& descriptor, UploadDetails& record, AuthInfo& token,
                                      juce::StringArray& tagList, const Layout& l)
    : connectionsLink (juce::translate ("Enable Facebook and Twitter"), l.linkAddress),
      infos (descriptor), details (record), login (token), userTags (tagList), layout (l)
{
    setLookAndFeel (infos.accentLookAndFeel.get());

    logo.setName (layout.logoName);
    logo.setImage (infos.logo, juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize));
    addAndMakeVisible (logo);

    if (layout.avatar)
    {
        addAndMakeVisible (userImage);
        userImage.setImage (getDefaultAvatar());
        userImage.setDefaultImage (getDefaultAvatar());
    }

    addAndMakeVisible (username);
    // Tells the current name and picture at once, and every later change.
    login.addListener (this);

    logoutButton.setName ("Logout");
    logoutButton.setButtonText (juce::translate ("Logout"));
    logoutButton.setLookAndFeel (infos.accentLookAndFeel.get());
    logoutButton.addListener (this);
    addAndMakeVisible (logoutButton);

    if (layout.picture)
    {
        addAndMakeVisible (trackImage);
        setPictures (addButton, 60, true);
        setPictures (removeButton, 18, false);
        addButton.setTooltip ("Add Image");
        removeButton.setTooltip ("Remove Image");
        addButton.setLookAndFeel (infos.accentLookAndFeel.get());
        removeButton.setLookAndFeel (infos.accentLookAndFeel.get());
        addButton.addListener (this);
        removeButton.addListener (this);
        addChildComponent (addButton);
        addChildComponent (removeButton);
        trackImage.addMouseListener (this, false);
        removeButton.addMouseListener (this, false);
    }

    const std::pair<TraversableTextEditor*, const char*> editors[] = {
        { &titleEditor, "Title" }, { &tagsEditor, "Tags (comma separated)" }, { &descriptionEditor, "Description" }
    };

    for (const auto& [editor, hint] : editors)
    {
        editor->setFont (juce::Font (15.0f));
        editor->setTextToShowWhenEmpty (juce::translate (hint), juce::Colour (135, 135, 135));
        editor->addListener (this);
        addAndMakeVisible (*editor);
    }

    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setReturnKeyStartsNewLine (true);

    if (layout.toggle)
    {
        postTrackListToggle.setToggleState (static_cast<SoundcloudUploadDetails&> (details).postTrackList, juce::dontSendNotification);
        postTrackListToggle.addListener (this);
        addAndMakeVisible (postTrackListToggle);
    }

    if (! layout.privacyItems.isEmpty())
    {
        for (int i = 0; i < layout.privacyItems.size(); ++i)
            privacy.addItem (juce::translate (layout.privacyItems[i]), i + 1);

        privacy.addListener (this);
        addAndMakeVisible (privacy);
    }

    if (layout.link)
    {
        connectionsLink.setFont (juce::Font (11.0f), false, juce::Justification::centred);
        addAndMakeVisible (connectionsLink);
    }

    okButton.setName ("Ok");
    okButton.setButtonText (juce::translate ("Ok"));
    okButton.setLookAndFeel (infos.strongAccentLookAndFeel.get());
    cancelButton.setName ("Cancel");
    cancelButton.setButtonText (juce::translate ("Cancel"));
    cancelButton.setLookAndFeel (infos.accentLookAndFeel.get());

    for (auto* button : { &okButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // With notification: the listeners fill the record once the message loop turns.
    titleEditor.setText (details.title, true);
    tagsEditor.setText (userTags.joinIntoString (","), true);
    descriptionEditor.setText (details.description, true);

    if (! layout.privacyItems.isEmpty())
        privacy.setSelectedId (1, juce::sendNotificationAsync);

    // An empty title sends no change: its outline is set here.
    textEditorTextChanged (titleEditor);

    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setSize (300, 600);

    if (layout.picture)
        updatePicture();
}

UploadDetailsForm::~UploadDetailsForm()
{
    login.removeListener (this);
    stopTimer();

    for (juce::Component* c : std::initializer_list<juce::Component*> { this, &logoutButton, &okButton, &cancelButton, &addButton, &removeButton })
        c->setLookAndFeel (nullptr);
}

void UploadDetailsForm::authInfoChanged (AuthInfo*)
{
    username.setText (login.getUserName(), juce::dontSendNotification);

    if (layout.avatar && login.getAvatarUrl() != shownAvatarUrl)
    {
        shownAvatarUrl = login.getAvatarUrl();
        userImage.setURL (juce::URL (shownAvatarUrl), {});
    }
}

int UploadDetailsForm::runModal()
{
    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (this);
    options.dialogTitle = layout.dialogTitle.isNotEmpty() ? layout.dialogTitle : infos.name;
    options.dialogBackgroundColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    options.useNativeTitleBar = false;
    return options.runModal();
}

UploadDetailsForm* UploadDetailsForm::getFrontForm()
{
    if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
        return dynamic_cast<UploadDetailsForm*> (dialog->getContentComponent());

    return nullptr;
}

void UploadDetailsForm::closeWith (int code)
{
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (parent))
        {
            dialog->exitModalState (code);
            setVisible (false);
            return;
        }
}

void UploadDetailsForm::resized()
{
    logo.setBounds (60, 30, 180, 104);
    userImage.setBounds (20, 174, 30, 30);
    username.setBounds (layout.username);
    logoutButton.setBounds (220, 174, 60, 20);
    trackImage.setBounds (20, 214, 60, 60);
    addButton.setBounds (20, 214, 60, 60);
    removeButton.setBounds (62, 256, 18, 18);
    titleEditor.setBounds (layout.title);
    tagsEditor.setBounds (layout.tags);
    descriptionEditor.setBounds (layout.description);
    postTrackListToggle.setBounds (20, 498, 160, 14);
    privacy.setBounds (layout.privacy);
    connectionsLink.setBounds (layout.linkBounds);
    okButton.setBounds (layout.ok);
    cancelButton.setBounds (layout.cancel);
}

void UploadDetailsForm::paint (juce::Graphics& g)
{
    if (layout.picture)
    {
        g.setColour (getLookAndFeel().findColour (juce::TextEditor::outlineColourId));
        g.drawRect (trackImage.getBounds().expanded (1), 1);
    }
}

void UploadDetailsForm::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        if (! layout.titleRequired || details.title.isNotEmpty())
            closeWith (1);
    }
    else if (button == &cancelButton)
    {
        closeWith (-1);
    }
    else if (button == &logoutButton)
    {
        closeWith (-2);
    }
    else if (button == &addButton)
    {
        auto chooser = std::make_shared<juce::FileChooser> ("Choose file", juce::File(), "*.png;*.jpg;*.jpeg;");
        juce::Component::SafePointer<UploadDetailsForm> form (this);
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [form, chooser] (const juce::FileChooser& c)
                              {
                                  if (form != nullptr && c.getResult() != juce::File())
                                      form->choosePicture (c.getResult());
                              });
    }
    else if (button == &removeButton)
    {
        details.useDefaultArtwork = 0;
        details.artwork = {};
        updatePicture();
    }
    else if (button == &postTrackListToggle)
    {
        toggleChanged (postTrackListToggle.getToggleState());
    }
}

void UploadDetailsForm::choosePicture (const juce::File& file)
{
    // The project's image decoders check the picture's bounds before decoding it.
    details.artwork = juce::ImageFileFormat::loadFrom (file);

    if (details.artwork.isValid())
    {
        details.artwork = cropToSquare (details.artwork);
        details.useDefaultArtwork = 0;
    }

    updatePicture();
}

juce::Image UploadDetailsForm::cropToSquare (const juce::Image& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    const int side = juce::jmin (w, h);
    juce::Image square (juce::Image::ARGB, side, side, true);
    juce::Graphics g (square);
    g.drawImage (image, 0, 0, side, side, w / 2 - side / 2, h / 2 - side / 2, side, side);
    return square;
}

void UploadDetailsForm::updatePicture()
{
    const bool hasPicture = details.artwork.isValid() || details.useDefaultArtwork != 0;
    addButton.setVisible (! hasPicture);

    if (! hasPicture)
        removeButton.setVisible (false);

    trackImage.setImage (details.useDefaultArtwork != 0 ? getDefaultArtwork (true) : details.artwork);
}

void UploadDetailsForm::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &titleEditor)
    {
        details.title = titleEditor.getText();

        if (layout.titleRequired)
        {
            for (const auto id : { juce::TextEditor::outlineColourId, juce::TextEditor::focusedOutlineColourId })
                titleEditor.setColour (id, details.title.isEmpty() ? juce::Colour (255, 0, 0) : getLookAndFeel().findColour (id));
            titleEditor.repaint();
        }
    }
    else if (&editor == &descriptionEditor)
    {
        details.description = descriptionEditor.getText();
    }
    else if (&editor == &tagsEditor)
    {
        applyTagLimit();
    }
}

void UploadDetailsForm::applyTagLimit()
{
    auto tokens = juce::StringArray::fromTokens (tagsEditor.getText(), ",", "");

    if (details.maxTags >= 0)
    {
        const int allowed = juce::jmax (0, details.maxTags - details.fixedTags.size());

        if (tokens.size() > allowed)
        {
            tokens.removeRange (allowed, tokens.size() - allowed);
            tagsEditor.setText (tokens.joinIntoString (","), false);
        }
    }

    userTags = tokens;
}

void UploadDetailsForm::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &privacy)
        privacyChosen (privacy.getSelectedId());
}

void UploadDetailsForm::mouseEnter (const juce::MouseEvent& event)
{
    if (addButton.isVisible() || (event.eventComponent != &trackImage && event.eventComponent != &removeButton))
        return;

    stopTimer();
    removeButton.setVisible (true);
}

void UploadDetailsForm::mouseExit (const juce::MouseEvent& event)
{
    if (addButton.isVisible() || (event.eventComponent != &trackImage && event.eventComponent != &removeButton))
        return;

    startTimer (200);
}

void UploadDetailsForm::timerCallback()
{
    stopTimer();
    removeButton.setVisible (false);
}

//==============================================================================
SoundcloudUploadDetailsForm::SoundcloudUploadDetailsForm (const SoundcloudServiceInfos& descriptor, SoundcloudUploadDetails& d,
                                                          AuthInfo& token)
    : UploadDetailsForm (descriptor, d, token, d.userTags, [&descriptor]
      {
          Layout l;
          l.logoName = "soundcloudLogo";
          l.toggle = l.link = true;
          l.privacy = { 200, 498, 80, 14 };
          l.linkBounds = { 20, 532, 260, 10 };
          l.privacyItems = { "Public", "Private" };
          l.linkAddress = descriptor.webHost + "settings/connections";
          l.ok = { 20, 562, 120, 30 };
          l.cancel = { 160, 562, 120, 30 };
          return l;
      }()),
      soundcloud (d)
{
}

void SoundcloudUploadDetailsForm::privacyChosen (int itemId) { soundcloud.sharing = itemId == 1 ? "public" : "private"; }

void SoundcloudUploadDetailsForm::toggleChanged (bool on) { soundcloud.postTrackList = on; }

MixcloudUploadDetailsForm::MixcloudUploadDetailsForm (const MixcloudServiceInfos& descriptor, MixcloudUploadDetails& d, AuthInfo& token)
    : UploadDetailsForm (descriptor, d, token, d.tags, []
      {
          Layout l;
          l.logoName = "mixcloudLogo";
          l.description = { 20, 286, 260, 244 };
          l.ok = { 20, 550, 120, 30 };
          l.cancel = { 160, 550, 120, 30 };
          return l;
      }())
{
}

YoutubeUploadDetailsForm::YoutubeUploadDetailsForm (const YoutubeServiceInfos& descriptor, YoutubeUploadDetails& d, AuthInfo& token)
    : UploadDetailsForm (descriptor, d, token, d.tags, [&descriptor]
      {
          Layout l;
          l.logoName = "youtubeLogo";
          l.picture = false;
          l.titleRequired = false;
          l.link = true;
          l.title = { 20, 214, 260, 20 };
          l.tags = { 20, 240, 260, 34 };
          l.description = { 20, 286, 260, 196 };
          l.privacy = { 20, 494, 260, 14 };
          l.linkBounds = { 20, 528, 260, 14 };
          l.privacyItems = { "Public", "Unlisted", "Private" };
          l.linkAddress = descriptor.webHost + "account_sharing";
          l.ok = { 20, 558, 120, 30 };
          l.cancel = { 160, 558, 120, 30 };
          l.dialogTitle = "Youtube";
          return l;
      }()),
      youtube (d)
{
}

void YoutubeUploadDetailsForm::privacyChosen (int itemId)
{
    youtube.privacyStatus = itemId == 1 ? "public" : itemId == 2 ? "unlisted" : "private";
}

DailymotionUploadDetailsForm::DailymotionUploadDetailsForm (const DailymotionServiceInfos& descriptor, DailymotionUploadDetails& d,
                                                            AuthInfo& token)
    : UploadDetailsForm (descriptor, d, token, d.tags, []
      {
          Layout l;
          l.logoName = "logo";
          l.avatar = l.picture = false;
          l.titleRequired = false;
          l.username = { 20, 174, 200, 30 };
          l.title = { 20, 214, 250, 20 };
          l.tags = { 20, 240, 250, 34 };
          l.description = { 20, 286, 260, 210 };
          l.privacy = { 20, 508, 260, 14 };
          l.privacyItems = { "Public", "Private" };
          l.ok = { 20, 542, 120, 30 };
          l.cancel = { 160, 542, 120, 30 };
          return l;
      }()),
      dailymotion (d)
{
}

void DailymotionUploadDetailsForm::privacyChosen (int itemId) { dailymotion.privacy = itemId == 1 ? "public" : "private"; }

} // namespace remote_media
