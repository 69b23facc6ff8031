#include "vice/ViceThreadWithProgressWindow.h"

#include "vice/X11Windows.h"

namespace vice
{

namespace
{
// Callers speak in the 0 to 10 scale of thread priorities; JUCE 7 has five levels.
juce::Thread::Priority toThreadPriority (int priority) noexcept
{
    if (priority >= 9)
        return juce::Thread::Priority::highest;

    if (priority >= 7)
        return juce::Thread::Priority::high;

    if (priority >= 4)
        return juce::Thread::Priority::normal;

    if (priority >= 2)
        return juce::Thread::Priority::low;

    return juce::Thread::Priority::background;
}

constexpr int maximumMessageLength = 2048;
constexpr int buttonHeight = 28;
constexpr int cancelReturnValue = 1;
constexpr int escapeKey = 27;
constexpr int returnKey = 13;
constexpr int keepWholeWindowOnScreen = 0x10000;

/** Runs the window modally as juce::Component::runModalLoop does (keyboard focus taken, and
    given back afterwards to what had it), but looks whether the window is still modal after each
    millisecond of messages: JUCE's own loop dispatches on for up to 20 ms after the window was
    dismissed, which every short job behind a window (a drop into a list) waited for. */
int runModalLoopOf (juce::Component& window)
{
    struct Ending
    {
        int result = 0;
        bool finished = false;
    };

    const juce::WeakReference<juce::Component> lastFocus (juce::Component::getCurrentlyFocusedComponent());
    // Shared with the callback, which runs later if the loop is left on the program's quit.
    const auto ending = std::make_shared<Ending>();

    if (! window.isCurrentlyModal (false))
        window.enterModalState (true);

    if (! window.isCurrentlyModal (false))
        return 0;

    juce::ModalComponentManager::getInstance()->attachCallback (&window, juce::ModalCallbackFunction::create ([ending] (int result)
    {
        ending->result = result;
        ending->finished = true;
    }));

    while (! ending->finished && juce::MessageManager::getInstance()->runDispatchLoopUntil (1))
    {
    }

    if (lastFocus != nullptr && lastFocus->isShowing() && ! lastFocus->isCurrentlyBlockedByAnotherModalComponent())
        lastFocus->grabKeyboardFocus();

    return ending->result;
}
} // namespace

//==============================================================================
ViceProgressBar::ViceProgressBar (const std::atomic<double>& value)
    : juce::ProgressBar (mirroredValue), shared (value)
{
    mirroredValue = shared.load();

    // juce::ProgressBar repaints and animates from a plain double on its own timer; keeping that
    // copy current is all this timer does, and painting reads the shared value itself.
    follower.startTimer (30);
}

ViceProgressBar::~ViceProgressBar()
{
    follower.stopTimer();
}

juce::String ViceProgressBar::textFor (double value)
{
    if (value < 0.0)
        return {};

    return juce::String (juce::roundToInt (value * 100.0)) + "%";
}

void ViceProgressBar::paint (juce::Graphics& g)
{
    const double value = shared.load();
    getLookAndFeel().drawProgressBar (g, *this, getWidth(), getHeight(), value, textFor (value));
}

void ViceProgressBar::followSharedValue()
{
    const double value = shared.load();

    if (value != mirroredValue)
    {
        mirroredValue = value;
        repaint();
    }
}

//==============================================================================
ViceThreadWithProgressWindow::ProgressWindow::ProgressWindow (const juce::String& title,
                                                              const juce::String& message,
                                                              juce::Component* associatedComponent,
                                                              const std::atomic<double>& progress,
                                                              bool hasCancelButton,
                                                              juce::Thread& workerThread)
    : juce::TopLevelWindow (title, true), associated (associatedComponent), worker (workerThread)
{
    // So that the first real message always counts as a change and lays the window out.
    if (message.isEmpty())
        messageText = " ";

    setMessage (message);
    addProgressBar (progress);

    if (hasCancelButton)
        addButton (juce::translate ("Cancel"), cancelReturnValue, juce::KeyPress (escapeKey), juce::KeyPress (returnKey));

    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* other = desktop.getComponent (i);

        if (other != this && other->isAlwaysOnTop() && other->isShowing())
        {
            setAlwaysOnTop (true);
            break;
        }
    }

    lookAndFeelChanged();

    // The base class put the window on the desktop with its own style (a task-bar entry):
    // again with this window's own, now that it can be asked for.
    if (isOnDesktop())
        addToDesktop (getDesktopWindowStyleFlags());

    constrainer.setMinimumOnscreenAmounts (keepWholeWindowOnScreen, keepWholeWindowOnScreen,
                                           keepWholeWindowOnScreen, keepWholeWindowOnScreen);
}

ViceThreadWithProgressWindow::ProgressWindow::~ProgressWindow()
{
    for (auto* foreign : foreignComponents)
        removeChildComponent (foreign);

    progressBars.clear();
    buttons.clear();
}

void ViceThreadWithProgressWindow::ProgressWindow::setMessage (const juce::String& text)
{
    const auto cut = text.substring (0, maximumMessageLength);

    if (cut == messageText)
        return;

    messageText = cut;
    messageFont = juce::Font (15.0f);

    juce::AttributedString attributed (messageText);
    attributed.setFont (messageFont);
    attributed.setJustification (juce::Justification::centred);
    textLayout.createLayout (attributed, juce::jmax (1.0f, (float) getWidth() - 30.0f));

    titleFont = juce::Font (messageFont.getHeight() * 1.1f, juce::Font::bold);
    updateLayout();
    repaint();
}

void ViceThreadWithProgressWindow::ProgressWindow::addButton (const juce::String& name, int returnValue,
                                                              const juce::KeyPress& shortcut1,
                                                              const juce::KeyPress& shortcut2)
{
    auto* button = new juce::TextButton (name, {});
    button->setWantsKeyboardFocus (true);
    button->setMouseClickGrabsKeyboardFocus (false);
    button->setCommandToTrigger (nullptr, returnValue, false);
    button->addShortcut (shortcut1);
    button->addShortcut (shortcut2);
    button->addListener (this);
    button->changeWidthToFitText (buttonHeight);

    addAndMakeVisible (button, 0);
    buttons.add (button);
    updateLayout();
}

void ViceThreadWithProgressWindow::ProgressWindow::addProgressBar (const std::atomic<double>& value)
{
    auto* bar = new ViceProgressBar (value);
    progressBars.add (bar);
    addAndMakeVisible (bar);
    updateLayout();
}

void ViceThreadWithProgressWindow::ProgressWindow::updateLayout()
{
    const int w = getWidth();
    const int h = getHeight();

    // Centred on the main screen; while the desktop knows no screen (no display is open yet)
    // the window keeps its place and is centred when it is shown.
    if (! isVisible())
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            centreWithSize (w, h);
        else
            setSize (w, h);
    }
    else
        setBounds (getBounds().withSizeKeepingCentre (w, h));

    int baseLine = (int) (h * 0.95);

    if (auto* button = buttons.getFirst())
    {
        button->setTopLeftPosition ((w - button->getWidth()) / 2, juce::roundToInt (h * 0.95) - button->getHeight());
        button->toFront (false);
        baseLine = button->getY();
    }

    int textBottom = h;

    if (auto* bar = progressBars.getFirst())
    {
        bar->setBounds (juce::roundToInt (w * 0.1), baseLine - 32, juce::roundToInt (w * 0.8), 22);
        textBottom = bar->getY();
    }

    titleArea = { 10, 10, w - 20, 20 };

    juce::AttributedString attributed (messageText);
    attributed.setFont (messageFont);
    attributed.setJustification (juce::Justification::centred);
    textLayout.createLayoutWithBalancedLineLengths (attributed, (float) juce::jmax (1, w - 30));
    const int t = (int) std::ceil (textLayout.getHeight());

    const int room = textBottom - 20 - 20;
    textArea = { 10, 30 + (t < room ? (room - t) / 2 : 0), w - 20, t };

    setWantsKeyboardFocus (getNumChildComponents() == 0);
}

void ViceThreadWithProgressWindow::ProgressWindow::setWaiter (ProgressWindowWaiter* newWaiter, bool shouldRunModally) noexcept
{
    waiter = newWaiter;
    modal = shouldRunModally;
}

void ViceThreadWithProgressWindow::ProgressWindow::dismiss (int result)
{
    if (modal && isCurrentlyModal (false))
        exitModalState (result);
    else if (waiter != nullptr)
        waiter->windowDismissed();
}

void ViceThreadWithProgressWindow::ProgressWindow::mouseDown (const juce::MouseEvent& e)
{
    dragger.startDraggingComponent (this, e);
}

void ViceThreadWithProgressWindow::ProgressWindow::mouseDrag (const juce::MouseEvent& e)
{
    dragger.dragComponent (this, e, &constrainer);
}

void ViceThreadWithProgressWindow::ProgressWindow::lookAndFeelChanged()
{
    const int flags = getLookAndFeel().getAlertBoxWindowFlags();
    setUsingNativeTitleBar ((flags & juce::ComponentPeer::windowHasTitleBar) != 0);
    setDropShadowEnabled ((flags & juce::ComponentPeer::windowHasDropShadow) != 0);
}

void ViceThreadWithProgressWindow::ProgressWindow::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::AlertWindow::backgroundColourId);
    const auto text = findColour (juce::AlertWindow::textColourId);

    g.setGradientFill (juce::ColourGradient (background.brighter (0.1f), 0.0f, 0.0f,
                                             background, 0.0f, (float) getHeight(), false));
    g.fillAll();

    g.setColour (text);
    g.setFont (titleFont);
    g.drawFittedText (getName(), titleArea, juce::Justification::centred, 1);

    juce::AttributedString attributed (messageText);
    attributed.setFont (messageFont);
    attributed.setColour (text);
    attributed.setJustification (juce::Justification::centredTop);

    juce::TextLayout layout;
    layout.createLayout (attributed, (float) juce::jmax (1, textArea.getWidth()));
    layout.draw (g, textArea.toFloat());

    g.setColour (findColour (juce::AlertWindow::outlineColourId, false));
    g.drawRect (getLocalBounds(), 1);
}

bool ViceThreadWithProgressWindow::ProgressWindow::keyPressed (const juce::KeyPress& key)
{
    for (int i = buttons.size(); --i >= 0;)
    {
        if (buttons.getUnchecked (i)->isRegisteredForShortcut (key))
        {
            buttons.getUnchecked (i)->triggerClick();
            return true;
        }
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey && buttons.isEmpty())
    {
        if (isCurrentlyModal (false))
        {
            // Escape leaves the loop with the same result as a normal end; the job still running
            // at this moment is what tells the caller it did not end by itself.
            escapedWhileRunning = worker.isThreadRunning();
            dismiss (0);
        }

        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey && buttons.size() == 1)
    {
        buttons.getUnchecked (0)->triggerClick();
        return true;
    }

    return false;
}

int ViceThreadWithProgressWindow::ProgressWindow::getDesktopWindowStyleFlags() const
{
    // No task-bar flag: JUCE then marks the window to be skipped by the task bar, and the
    // transient-for hint (set once shown) ties it to the main window.
    int flags = juce::ComponentPeer::windowIsTemporary;

    if (isDropShadowEnabled())
        flags |= juce::ComponentPeer::windowHasDropShadow;

    return flags;
}

void ViceThreadWithProgressWindow::ProgressWindow::buttonClicked (juce::Button* clicked)
{
    juce::TextButton* found = nullptr;

    for (auto* button : buttons)
    {
        if (button->getName() == clicked->getName())
        {
            found = button;
            break;
        }
    }

    if (found == nullptr)
        return;

    if (auto* parent = found->getParentComponent())
    {
        if (modal)
            parent->exitModalState (found->getCommandID());
        else
            parent->setVisible (false);
    }

    if (waiter != nullptr)
        waiter->windowDismissed();
}

void ViceThreadWithProgressWindow::ProgressWindow::visibilityChanged()
{
    juce::TopLevelWindow::visibilityChanged();

    if (isVisible())
        x11::setTransientForMainWindow (*this);
}

//==============================================================================
ViceThreadWithProgressWindow::ViceThreadWithProgressWindow (const juce::String& windowTitle, bool hasCancelButton,
                                                            int cancellingTimeOutMs)
    : juce::Thread ("Vice Progress Window"),
      title (windowTitle),
      cancellingTimeOut (cancellingTimeOutMs)
{
    window = std::make_unique<ProgressWindow> (title, juce::String(), nullptr, progress, hasCancelButton, *this);
    window->setSize (400, 150);
    window->updateLayout();
}

ViceThreadWithProgressWindow::~ViceThreadWithProgressWindow()
{
    stopThread (cancellingTimeOut);
    juce::Timer::stopTimer();
    cancelPendingUpdate();
    window.reset();
}

bool ViceThreadWithProgressWindow::runThread (int priority, ProgressWindowWaiter* waiter)
{
    startThread (toThreadPriority (priority));
    startTimer (100);

    window->setWaiter (waiter, waiter == nullptr);

    if (waiter != nullptr)
    {
        triggerAsyncUpdate();

        while (isThreadRunning() && ! waiter->shouldStopWaiting())
            waitForThreadToExit (400);

        const bool finished = ! isThreadRunning();

        if (! finished)
            stopThread (cancellingTimeOut);

        juce::Timer::stopTimer();
        window->setVisible (false);
        return finished;
    }

    passTextsToWindow();
    window->takeEscapedWhileRunning();

    const int result = runModalLoopOf (*window);

    if (window->isCurrentlyModal (false))
    {
        // The message loop was told to quit, so nothing is dispatched any more and the window's
        // timer never ticks again. The job is left to end by itself, so that what it writes
        // stays whole.
        waitForThreadToExit (-1);
        window->exitModalState (0);
    }

    juce::Timer::stopTimer();
    window->setVisible (false);

    const bool cancelled = result != 0 || window->takeEscapedWhileRunning();

    if (cancelled)
        userCancelled();

    stopThread (cancellingTimeOut);
    return ! cancelled;
}

void ViceThreadWithProgressWindow::setProgress (double newProgress)
{
    // Under the lock with the texts, so that a reader of all three sees one report.
    const juce::ScopedLock sl (lock);
    progress = newProgress;
}

void ViceThreadWithProgressWindow::setTitle (const juce::String& newTitle)
{
    const juce::ScopedLock sl (lock);
    title = newTitle;
}

void ViceThreadWithProgressWindow::setStatusMessage (const juce::String& newMessage)
{
    const juce::ScopedLock sl (lock);
    message = newMessage;
}

void ViceThreadWithProgressWindow::refreshWindow()
{
    triggerAsyncUpdate();
}

void ViceThreadWithProgressWindow::finishNow()
{
    finishRequested = true;
    triggerAsyncUpdate();
}

void ViceThreadWithProgressWindow::setLookAndFeel (juce::LookAndFeel* lookAndFeel)
{
    window->setLookAndFeel (lookAndFeel);
}

bool ViceThreadWithProgressWindow::stopThread (int timeOutMs)
{
    signalThreadShouldExit();
    notify();

    if (timeOutMs >= 0 && ! waitForThreadToExit (timeOutMs))
    {
        juce::Logger::writeToLog ("\"" + getTitle() + "\" still runs " + juce::String (timeOutMs)
                                  + " ms after it was asked to stop; waiting for it to end");
        waitWhileTheProgramGoesOn();
    }

    waitForThreadToExit (-1);
    return true;
}

void ViceThreadWithProgressWindow::waitWhileTheProgramGoesOn()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    // The job object cannot go while its thread runs, so the wait goes on; on the message
    // thread it dispatches meanwhile, so that the interface stays usable, and the window, no
    // longer modal, says why it is still there. A program that is quitting waits plainly.
    if (messages == nullptr || ! messages->isThisTheMessageThread() || messages->hasStopMessageBeenSent())
        return;

    setStatusMessage (juce::translate ("\"%s\" did not stop when asked. You can go on using the program: "
                                       "the job will end by itself.")
                          .replace ("%s", getTitle()));
    passTextsToWindow();

    if (window->isCurrentlyModal (false))
        window->exitModalState (0);

    window->setVisible (true);

    while (isThreadRunning())
        if (! messages->runDispatchLoopUntil (20))
            break;

    window->setVisible (false);
}

juce::String ViceThreadWithProgressWindow::getTitle() const
{
    const juce::ScopedLock sl (lock);
    return title;
}

juce::String ViceThreadWithProgressWindow::getStatusMessage() const
{
    const juce::ScopedLock sl (lock);
    return message;
}

void ViceThreadWithProgressWindow::passTextsToWindow()
{
    const juce::ScopedLock sl (lock);
    window->setName (title);
    window->setMessage (message);
}

void ViceThreadWithProgressWindow::timerCallback()
{
    if (! isThreadRunning())
    {
        if (window->isCurrentlyModal (false))
            window->exitModalState (0);

        window->setVisible (false);
        return;
    }

    passTextsToWindow();
}

void ViceThreadWithProgressWindow::handleAsyncUpdate()
{
    passTextsToWindow();

    if (finishRequested.exchange (false))
    {
        juce::Timer::stopTimer();
        window->dismiss (0);
    }
}

} // namespace vice
