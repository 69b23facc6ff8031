#include "remote_media/LoginForm.h"

#include "remote_media/CodeExchange.h"

#include <algorithm>
#include <vector>

namespace remote_media
{

namespace
{
std::vector<LoginForm*>& liveForms()
{
    static std::vector<LoginForm*> forms;
    return forms;
}

juce::String serviceWordOf (const OAuthToken& token)
{
    switch (token.getKind())
    {
        case OAuthToken::Kind::soundcloud: return "SoundCloud";
        case OAuthToken::Kind::mixcloud: return "Mixcloud";
        case OAuthToken::Kind::google: return "Google";
        case OAuthToken::Kind::dailymotion: return "Dailymotion";
    }

    return {};
}

juce::String logoNameOf (const OAuthToken& token)
{
    switch (token.getKind())
    {
        case OAuthToken::Kind::soundcloud: return "soundcloudLogo";
        case OAuthToken::Kind::mixcloud: return "mixcloudLogo";
        case OAuthToken::Kind::google: return "logo";
        case OAuthToken::Kind::dailymotion: return "dailymotionLogo";
    }

    return {};
}
} // namespace

LoginForm::LoginForm (const OAuthServiceInfos& i, OAuthToken& t)
    : infos (i), token (t), serviceWord (serviceWordOf (t)), logo (logoNameOf (t))
{
    connectButton.setButtonText (TRANS ("Connect to %s").replace ("%s", serviceWord));
    connectButton.setTooltip ("Login");
    okButton.setButtonText (TRANS ("Ok"));
    okButton.setTooltip ("Ok");
    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.setTooltip ("Cancel");
    codeEditor.setMultiLine (true, true);
    codeEditor.setTextToShowWhenEmpty (TRANS ("Paste %s code here or confirm access in web browser.").replace ("%s", serviceWord),
                                       juce::Colour (0xff808080));
    logo.setImagePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    logo.setImage (infos.logo);

    for (auto* button : { &connectButton, &okButton, &cancelButton })
        button->addListener (this);

    setLookAndFeel (infos.accentLookAndFeel.get());
    connectButton.setLookAndFeel (infos.strongAccentLookAndFeel.get());
    okButton.setLookAndFeel (infos.strongAccentLookAndFeel.get());

    addAndMakeVisible (logo);
    addAndMakeVisible (connectButton);
    addChildComponent (okButton);
    addChildComponent (codeEditor);
    addAndMakeVisible (cancelButton);
    setSize (300, 324);
    liveForms().push_back (this);
}

LoginForm::~LoginForm()
{
    // Told to stop, a request in flight ends at once.
    exchange.reset();
    auto& forms = liveForms();
    forms.erase (std::remove (forms.begin(), forms.end(), this), forms.end());
    // The pasted code is a secret while it lives.
    codeEditor.clear();
    connectButton.setLookAndFeel (nullptr);
    okButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

LoginForm* LoginForm::getFrontForm (const juce::String& serviceName)
{
    auto* front = juce::Component::getCurrentlyModalComponent (0);

    if (front == nullptr)
        return nullptr;

    for (auto* form : liveForms())
        if (form->infos.name == serviceName && (front == form || front->isParentOf (form)))
            return form;

    return nullptr;
}

int LoginForm::runModal (bool connectAtOnce)
{
    if (connectAtOnce)
        buttonClicked (&connectButton);

    juce::DialogWindow::LaunchOptions options;
    options.content.setNonOwned (this);
    options.dialogTitle = serviceWord;
    options.dialogBackgroundColour = getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // Our own title bar: the form keeps its size whatever the desktop's frames are.
    options.useNativeTitleBar = false;
    return options.runModal();
}

void LoginForm::receiveCode (const juce::String& code)
{
    codeEditor.setText (code, true);
    buttonClicked (&okButton);
}

void LoginForm::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)
    {
        connectButton.setVisible (false);
        codeEditor.setVisible (true);
        okButton.setVisible (true);
        resized();
        token.openAuthorisationPage();
    }
    else if (button == &okButton)
    {
        if (exchange != nullptr)
            return;

        const auto code = codeEditor.getText();
        codeEditor.clear();
        okButton.setEnabled (false);
        codeEditor.setEnabled (false);
        // A refused code is told by the exchange; the form stays, back at Connect, since the
        // code went with the attempt and only a new page gives another.
        exchange = std::make_unique<CodeExchange> (infos.name,
                                                   [&login = token, code]
                                                   {
                                                       login.exchangeCode (code);
                                                       return ! login.isLoggedOut();
                                                   },
                                                   [this] (bool traded)
                                                   {
                                                       if (traded)
                                                           return endDialog (1);

                                                       exchange.reset();
                                                       okButton.setEnabled (true);
                                                       codeEditor.setEnabled (true);
                                                       codeEditor.setVisible (false);
                                                       okButton.setVisible (false);
                                                       connectButton.setVisible (true);
                                                       resized();
                                                   });
        exchange->start();
    }
    else if (button == &cancelButton)
    {
        exchange.reset();
        endDialog (-1);
    }
}

void LoginForm::endDialog (int result)
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (result);

    setVisible (false);
}

void LoginForm::resized()
{
    const auto w = getWidth();
    logo.setBounds (60, 40, 180, 104);

    if (connectButton.isVisible())
    {
        connectButton.setBounds (20, 199, w - 40, 50);
    }
    else
    {
        codeEditor.setBounds (20, 199, w - 90, 50);
        okButton.setBounds (w - 60, 199, 40, 50);
    }

    cancelButton.setBounds (20, 274, w - 40, 30);
}

} // namespace remote_media
