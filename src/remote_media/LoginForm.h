#pragma once

#include "remote_media/AuthTokens.h"
#include "remote_media/ServiceInfos.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace remote_media
{

class CodeExchange;

/** The small modal dialog through which the user connects the program to an account: Connect
    opens the service's authorisation page in the browser, the code (pasted, or handed back by an
    incoming address through receiveCode) is traded for a token on Ok. The trade runs on a thread
    of the form's own, so the window keeps answering while the service is slow; the dialog ends
    once a token came (or at once on Cancel, which stops it). A refused or failed trade is told
    with the service's name, why and what to do, and the form goes back to Connect. The form never stores anything; the
    service does. Message thread only. */
class LoginForm : public juce::Component,
                  private juce::Button::Listener
{
public:
    /** The descriptor and the token must outlive the form. */
    LoginForm (const OAuthServiceInfos& infos, OAuthToken& token);
    ~LoginForm() override;

    /** Shows the form in a modal dialog titled with the service word; 1 after Ok (or a
        received code), -1 after Cancel, 0 when the window was closed. With connectAtOnce the
        page opens first, as if Connect had been pressed. */
    int runModal (bool connectAtOnce);

    /** Fills the code field and confirms, as if the user had pasted it and pressed Ok. */
    void receiveCode (const juce::String& code);

    /** The login form of the named service inside the front modal component, if one shows. */
    static LoginForm* getFrontForm (const juce::String& serviceName);

    /** "SoundCloud", "Mixcloud", "Google" or "Dailymotion". */
    const juce::String& getServiceWord() const noexcept { return serviceWord; }

    void resized() override;

    juce::TextButton connectButton, okButton, cancelButton;
    juce::TextEditor codeEditor { "Auth Code" };

private:
    void buttonClicked (juce::Button* button) override;
    void endDialog (int result);

    const OAuthServiceInfos& infos;
    OAuthToken& token;
    const juce::String serviceWord;
    juce::ImageComponent logo;
    std::unique_ptr<CodeExchange> exchange;

    JUCE_DECLARE_NON_COPYABLE (LoginForm)
};

} // namespace remote_media
