#pragma once

#include "remote_media/ServiceManager.h"
#include "task/TaskListener.h"
#include "vice/ViceLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>
#include <memory>

namespace task
{
class Task;
}

namespace tracks_db
{

class UploadListBoxContent;

/** The dark look of the uploads button and its call-out. */
class UploadLookAndFeel : public vice::ViceLookAndFeel
{
public:
    UploadLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background, bool over,
                               bool down) override;
    /** A text with ":" in two parts: up to the ":" at the left, the rest at the right in orange. */
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down) override;
    /** The framework's size for the button's height, never under 11 px (the uploads button is 18 px high). */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                          const juce::String& text) override;

    static constexpr juce::uint32 orange = 0xfff08730;

private:
    std::unique_ptr<juce::Drawable> normalDrawing, highlightedDrawing;
};

/** A link a service returned: opened through the desktop's opener, with no shell between, and
    only for http, https and mailto addresses. */
class SafeLinkButton : public juce::HyperlinkButton
{
public:
    SafeLinkButton (const juce::String& text, const juce::String& address);
    /** Whether the address may be opened from a click. */
    static bool isOpenable (const juce::String& address);
    const juce::String& getAddress() const noexcept { return address; }
    void clicked() override;

private:
    juce::String address;
};

/** A running upload's row: logo, title and size, progress bar, Cancel. */
class UploadListBoxItem : public juce::Component, public juce::Button::Listener
{
public:
    explicit UploadListBoxItem (UploadListBoxContent& list);

    void update (task::Task* task, float percent, const juce::String& status);
    void resized() override;
    void buttonClicked (juce::Button*) override;

    juce::ProgressBar& getProgressBar() noexcept { return bar; }
    const juce::String& getBarText() const noexcept { return barText; }
    double getProgress() const noexcept { return progress; }
    juce::Label& getTitle() noexcept { return title; }

private:
    UploadListBoxContent& list;
    task::Task* task = nullptr;
    juce::Label title, size;
    double progress = -1.0;
    juce::ProgressBar bar { progress };
    juce::String barText;
    juce::DrawableButton cancel { "Cancel", juce::DrawableButton::ImageFitted };
    juce::ImageComponent logo { "logo" };
};

/** A finished upload's row: how it ended ("Finished <service>"), Remove. */
class ResultListBoxItem : public juce::Component, public juce::Button::Listener
{
public:
    explicit ResultListBoxItem (UploadListBoxContent& list);

    /** Shows how the upload of the task ended. */
    void setResult (task::Task* uploadTask);
    void resized() override;
    void buttonClicked (juce::Button*) override;

    task::Task* getResultTask() const noexcept { return resultTask; }
    juce::Label* getLabel() const noexcept { return label.get(); }
    /** The links of the upload's result window, as the row shows them. */
    const std::vector<std::unique_ptr<juce::HyperlinkButton>>& getLinks() const noexcept { return links; }

private:
    void showResultWindow();

    UploadListBoxContent& list;
    task::Task* resultTask = nullptr;
    juce::Component* shownWindow = nullptr;
    std::unique_ptr<juce::Label> label;
    std::vector<std::unique_ptr<juce::HyperlinkButton>> links;
    std::unique_ptr<juce::DrawableButton> remove;
    std::unique_ptr<juce::ImageComponent> logo;
};

/** The rows of the call-out: the finished uploads, then the running ones. Hears the uploads'
    tasks (any thread: the news goes to the message thread through the list's updater) and
    every 500 ms takes the results again. */
class UploadListBoxModel : public juce::ListBoxModel, public task::TaskListener, public juce::Timer
{
public:
    explicit UploadListBoxModel (UploadListBoxContent& list);
    ~UploadListBoxModel() override;

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    /** The row's item, reusing the one given when it is of the right kind; the caller (the
        list) owns what it gets. */
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    void taskAborted (task::Task* task) override { forget (task); }
    void taskFinished (task::Task* task) override { forget (task); }
    void taskStatusTextChanged (task::Task* task) override { note (task); }
    void taskProgressChanged (task::Task* task, float) override { note (task); }
    void timerCallback() override { refresh(); }

    /** Reads the finished uploads again, drops the rows of uploads that no longer run and
        updates the list. */
    void refresh();
    /** Refreshes every 500 ms while true (the list is showing); still otherwise. */
    void setFollowing (bool shouldFollow);

    /** The mean progress (percent) of the running uploads that report no status text; 0 when none counts. */
    float getAverageProgress() const;
    int getFinishedCount() const;
    int getRunningCount() const;

private:
    void note (task::Task* task);
    void forget (task::Task* task);

    UploadListBoxContent& list;
    mutable juce::CriticalSection lock;
    // In the order the uploads were first noted, as the rows show them.
    std::vector<std::pair<task::Task*, juce::String>> running;
    std::vector<task::Task*> finished;
};

/** The call-out's list: 22-pixel rows over its own model. */
class UploadListBoxContent : public juce::ListBox, public juce::AsyncUpdater
{
public:
    UploadListBoxContent();
    ~UploadListBoxContent() override;

    UploadListBoxModel& getUploadModel() noexcept { return *model; }
    void handleAsyncUpdate() override { updateContent(); repaint(); }

private:
    std::unique_ptr<UploadListBoxModel> model;
};

/** The call-out's content: the header line over the list; both follow the uploads every 500 ms
    while the content shows, and are brought up to date when it comes on screen (hidden, they
    keep no timer). */
class UploadListBox : public juce::Component, public juce::Timer
{
public:
    UploadListBox();
    ~UploadListBox() override;

    void resized() override;
    void timerCallback() override { updateHeader(); }
    void visibilityChanged() override { followShowing(); }
    void parentHierarchyChanged() override { followShowing(); }
    /** Starts the updates (with one at once) when the content shows, stops them when not. */
    void followShowing();
    void updateHeader();
    float getAverageProgress() { return list.getUploadModel().getAverageProgress(); }

    UploadListBoxContent& getList() noexcept { return list; }
    juce::Label& getHeader() noexcept { return header; }

private:
    UploadListBoxContent list;
    juce::Label header;
};

/** The uploads button of the collection's track headers and its call-out: the button's text
    follows the uploads every 500 ms; a click opens the call-out over the list when it has rows,
    a press anywhere else closes it. */
class ButtonProvider : public juce::MouseListener,
                       public juce::Timer,
                       public juce::ComponentListener,
                       public juce::FocusChangeListener,
                       private remote_media::ServiceManager::UploadsWatcher
{
public:
    ButtonProvider();
    ~ButtonProvider() override;

    /** The parent's look's "UploadTool" button, in the upload look. */
    std::unique_ptr<juce::Button> createUploadsButton (juce::Component& parent);
    void showUploadsPopup (bool show);

    /** The button's text for the running and finished uploads and the average progress. */
    static juce::String getButtonText (int running, int finished, float averageProgress);

    void timerCallback() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void globalFocusChanged (juce::Component* focused) override;
    void componentBeingDeleted (juce::Component& component) override;

    juce::CallOutBox* getCallOut() const noexcept { return callOut.get(); }
    UploadListBox* getUploadList() const noexcept { return uploadList.get(); }
    juce::Button* getButton() const noexcept { return button; }

    /** Ticks without a running upload and without the call-out before the button's timer
        stops; an upload that starts, a result removed or the call-out wakes it. */
    static constexpr int quietTicksBeforeRest = 2;

private:
    void close();
    void uploadsChanged() override;

    int quietTicks = 0;
    juce::Button* button = nullptr;
    std::unique_ptr<UploadListBox> uploadList;
    std::unique_ptr<juce::CallOutBox> callOut;
    std::unique_ptr<UploadLookAndFeel> look;
};

} // namespace tracks_db
