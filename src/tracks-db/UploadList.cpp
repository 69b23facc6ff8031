#include "tracks-db/UploadList.h"

#include <algorithm>

#include "core/DesktopLauncher.h"
#include "remote_media/ServiceManager.h"
#include "remote_media/ServiceTask.h"
#include "remote_media/UploadResultDialog.h"
#include "tracks/RepositoryLookAndFeel.h"

namespace tracks_db
{

namespace
{
constexpr int rowHeight = 22;

remote_media::ServiceManager* services() { return remote_media::ServiceManager::getInstance(); }

// An upload's status before it says what it does.
bool isPlainProgress (const juce::String& status) { return status.isEmpty() || status == juce::translate ("waiting"); }

std::unique_ptr<juce::Drawable> plate (juce::Colour fill, juce::Colour outline)
{
    auto drawing = std::make_unique<juce::DrawablePath>();
    juce::Path path;
    path.addRoundedRectangle (0.5f, 0.5f, 109.0f, 17.0f, 4.0f);
    drawing->setPath (path);
    drawing->setFill (fill);
    drawing->setStrokeFill (outline);
    drawing->setStrokeType (juce::PathStrokeType (1.0f));
    return drawing;
}

/** The Cancel and Remove buttons' cross, normal and lit. */
void setCrossImages (juce::DrawableButton& button)
{
    const auto cross = [] (juce::Colour colour)
    {
        auto drawing = std::make_unique<juce::DrawablePath>();
        juce::Path path;
        path.addLineSegment ({ 3.0f, 3.0f, 11.0f, 11.0f }, 1.5f);
        path.addLineSegment ({ 3.0f, 11.0f, 11.0f, 3.0f }, 1.5f);
        drawing->setPath (path);
        drawing->setFill (colour);
        return drawing;
    };
    const auto normal = cross (juce::Colour (0xffa0a0a0));
    const auto lit = cross (juce::Colours::white);
    button.setImages (normal.get(), lit.get(), lit.get());
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button.setClickingTogglesState (false);
}
} // namespace

//==============================================================================
UploadLookAndFeel::UploadLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colour (230, 230, 230));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (21, 21, 21));
    setColour (juce::ProgressBar::backgroundColourId, juce::Colour (52, 52, 52));
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (111, 111, 111));
    setColour (juce::HyperlinkButton::textColourId, juce::Colour (173, 216, 230));
    setColour (juce::TextButton::buttonColourId, juce::Colour (21, 21, 21));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (68, 68, 68));
    setColour (juce::TextButton::textColourOffId, juce::Colour (198, 206, 217));
    setColour (juce::TextButton::textColourOnId, juce::Colour (198, 206, 217));
    normalDrawing = plate (juce::Colour (21, 21, 21), juce::Colour (68, 68, 68));
    highlightedDrawing = plate (juce::Colour (68, 68, 68), juce::Colour (111, 111, 111));
}

void UploadLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over, bool down)
{
    const bool lit = (over || down || button.getToggleState())
                     && button.getButtonText() != juce::translate ("no") + " " + juce::translate ("uploads");
    (lit ? highlightedDrawing : normalDrawing)->drawWithin (g, { 0.0f, 0.0f, 110.0f, 18.0f }, juce::RectanglePlacement::stretchToFit, 1.0f);
}

juce::Font UploadLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto font = vice::ViceLookAndFeel::getTextButtonFont (button, buttonHeight);
    return font.getHeight() < 11.0f ? font.withHeight (11.0f) : font;
}

void UploadLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int yIndent = juce::jmin (4, juce::roundToInt (button.getHeight() * 0.3f));
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;
    const auto text = button.getButtonText();

    if (textWidth <= 0)
        return;

    const auto first = text.containsChar (':') ? text.upToFirstOccurrenceOf (":", true, false) : text;
    g.drawFittedText (first, leftIndent + 24, yIndent, juce::jmax (0, textWidth - 24), button.getHeight() - yIndent * 2,
                      text.containsChar (':') ? juce::Justification::centredLeft : juce::Justification::centred, 2, 0.7f);

    if (text.containsChar (':'))
    {
        g.setColour (juce::Colour (orange));
        g.drawFittedText (text.fromFirstOccurrenceOf (":", false, false), leftIndent, yIndent, textWidth,
                          button.getHeight() - yIndent * 2, juce::Justification::centredRight, 2, 0.7f);
    }
}

void UploadLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                                         const juce::String& text)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    g.fillAll (background);

    if (progress >= 0.0 && progress <= 1.0)
    {
        g.setColour (foreground);
        g.fillRect (1, 1, juce::jlimit (0, width - 2, (int) ((width - 2) * progress)), height - 2);
    }

    if (text.isNotEmpty())
    {
        g.setColour (juce::Colour::contrasting (background, foreground));
        g.setFont ((float) height * 0.6f);
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
    }
}

//==============================================================================
SafeLinkButton::SafeLinkButton (const juce::String& text, const juce::String& linkAddress)
    : juce::HyperlinkButton (text, juce::URL()), address (linkAddress)
{
    setTooltip (address);
}

bool SafeLinkButton::isOpenable (const juce::String& text)
{
    if (core::isWebAddress (text))
        return true;

    return core::hasAllowedScheme (text, { "mailto" });
}

void SafeLinkButton::clicked()
{
    // Never JUCE's opener: it runs the text through a shell on Linux.
    if (isOpenable (address))
        core::openWithDesktop (address);
}

//==============================================================================
UploadListBoxItem::UploadListBoxItem (UploadListBoxContent& owner) : list (owner)
{
    size.setJustificationType (juce::Justification::centred);
    setCrossImages (cancel);
    cancel.addListener (this);
    for (auto* child : std::initializer_list<juce::Component*> { &logo, &title, &size, &bar, &cancel })
        addAndMakeVisible (child);
    setInterceptsMouseClicks (false, true);
}

void UploadListBoxItem::update (task::Task* newTask, float percent, const juce::String& status)
{
    const bool relayout = (progress < 0.0) != (percent < 0.0f) || newTask != task;
    task = newTask;
    barText = status.isNotEmpty() ? status : juce::String ((int) percent) + "%";
    bar.setTextToDisplay (barText);
    progress = percent / 100.0;

    if (auto* manager = services())
        if (const auto upload = manager->findUpload (task); upload.service != nullptr)
        {
            title.setText (upload.task->getTitle(), juce::dontSendNotification);
            const auto& path = upload.service->getUploadDetails().uploadPath;
            const juce::File file (path);
            size.setText (path.isNotEmpty() && file.existsAsFile() ? "(" + juce::File::descriptionOfSizeInBytes (file.getSize()) + ")"
                                                                    : juce::String(),
                          juce::dontSendNotification);
            logo.setImage (upload.service->getLogo(), juce::RectanglePlacement::centred);
        }

    if (relayout)
        resized();
}

void UploadListBoxItem::resized()
{
    const int h = getHeight(), w = getWidth();
    logo.setBounds (2, (h - 16) / 2, 16, 16);
    cancel.setBounds (w - h, 0, h, h);
    const int barWidth = juce::jmin (120, w / 3);
    title.setBounds (20, 0, juce::jmax (0, w - 20 - barWidth - h - 60), h);
    size.setBounds (title.getRight(), 0, 60, h);
    bar.setVisible (progress >= 0.0);
    bar.setBounds (w - h - barWidth, (h - 14) / 2, barWidth, 14);
    cancel.toFront (false);
}

void UploadListBoxItem::buttonClicked (juce::Button*)
{
    if (auto* manager = services())
        if (const auto upload = manager->findUpload (task); upload.service != nullptr)
            if (auto* uploadTask = dynamic_cast<remote_media::ServiceTask*> (upload.task->getDecoratedTask()))
                uploadTask->stop();

    task = nullptr;
    list.updateContent();
}

//==============================================================================
ResultListBoxItem::ResultListBoxItem (UploadListBoxContent& owner) : list (owner) {}

void ResultListBoxItem::setResult (task::Task* uploadTask)
{
    if (uploadTask != resultTask || label == nullptr)
    {
        resultTask = uploadTask;
        label = std::make_unique<juce::Label>();
        label->setJustificationType (juce::Justification::centredLeft);
        remove = std::make_unique<juce::DrawableButton> ("Remove", juce::DrawableButton::ImageFitted);
        setCrossImages (*remove);
        remove->addListener (this);
        logo = std::make_unique<juce::ImageComponent> ("logo");
        addAndMakeVisible (*logo);
        addAndMakeVisible (*label);
        addAndMakeVisible (*remove);

        // "Finished <service>" or "Cancelled <service>"; the service's own result window, with
        // its links, is the end pool's.
        if (auto* manager = services())
        {
            const auto results = manager->getResults();

            if (const auto found = results.find (uploadTask); found != results.end())
                label->setText (found->second, juce::dontSendNotification);
        }
    }

    showResultWindow();
    resized();
}

void ResultListBoxItem::showResultWindow()
{
    auto* manager = services();
    auto* window = manager != nullptr ? manager->getResultComponent (resultTask) : nullptr;

    if (window == shownWindow)
        return;

    // The service's result window came: the row offers its links, or says what went wrong.
    shownWindow = window;
    links.clear();

    if (auto* dialog = dynamic_cast<remote_media::UploadResultDialog*> (window))
    {
        links = dialog->createLinkButtons();

        for (auto& link : links)
            addAndMakeVisible (*link);

        const auto results = manager->getResults();
        const auto found = results.find (resultTask);
        const auto ended = found != results.end() ? found->second : juce::String();
        label->setText (links.empty() ? ended + " - " + dialog->getMessage() : ended, juce::dontSendNotification);
        label->setTooltip (dialog->getMessage());
    }
}

void ResultListBoxItem::resized()
{
    if (label == nullptr)
        return;

    const int h = getHeight(), w = getWidth();
    logo->setBounds (2, (h - 16) / 2, 16, 16);
    remove->setBounds (w - h, 0, h, h);
    const int linkWidth = 50, left = 20;
    const int room = juce::jmax (0, w - h - left - linkWidth * (int) links.size());
    label->setBounds (left, 0, room, h);

    for (size_t i = 0; i < links.size(); ++i)
        links[i]->setBounds (left + room + linkWidth * (int) i, 0, linkWidth, h);
}

void ResultListBoxItem::buttonClicked (juce::Button*)
{
    if (auto* manager = services())
        if (manager->getResults().contains (resultTask))
        {
            manager->removeResult (resultTask);
            list.updateContent();
        }
}

//==============================================================================
UploadListBoxModel::UploadListBoxModel (UploadListBoxContent& owner) : list (owner)
{
    if (auto* manager = services())
    {
        finished = manager->getResultTasks();
        manager->addUploadListener (this);
    }
}

UploadListBoxModel::~UploadListBoxModel()
{
    stopTimer();

    if (auto* manager = services())
        manager->removeUploadListener (this);
}

int UploadListBoxModel::getFinishedCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) finished.size();
}

int UploadListBoxModel::getRunningCount() const
{
    const juce::ScopedLock sl (lock);
    return (int) running.size();
}

int UploadListBoxModel::getNumRows()
{
    return getFinishedCount() + getRunningCount();
}

juce::Component* UploadListBoxModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // The list owns the row components it is given; one of the wrong kind is replaced.
    const juce::ScopedLock sl (lock);

    const int finishedRows = (int) finished.size();

    if (row < 0 || row >= finishedRows + (int) running.size())
    {
        delete existing;
        return nullptr;
    }

    if (row < finishedRows)
    {
        auto* item = dynamic_cast<ResultListBoxItem*> (existing);
        if (item == nullptr)
        {
            delete existing;
            item = new ResultListBoxItem (list);
        }
        item->setResult (finished[(std::size_t) row]);
        return item;
    }

    const auto entry = running.begin() + (row - finishedRows);
    const auto& text = entry->second;
    const auto percent = text.fromFirstOccurrenceOf (":", false, false).upToLastOccurrenceOf (":", false, false).trim();
    const auto status = text.fromLastOccurrenceOf (":", false, false);

    auto* item = dynamic_cast<UploadListBoxItem*> (existing);
    if (item == nullptr)
    {
        delete existing;
        item = new UploadListBoxItem (list);
    }
    item->update (entry->first, percent.getFloatValue(), status);
    return item;
}

void UploadListBoxModel::note (task::Task* task)
{
    // A status text is relayed at once on the upload's pool thread; the manager's uploads are
    // read on the message thread, where the upload's progress arrives.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        list.triggerAsyncUpdate();
        return;
    }

    auto* manager = services();
    const auto upload = manager != nullptr ? manager->findUpload (task) : remote_media::ServiceManager::Upload();
    const auto text = upload.service != nullptr ? manager->getStatusText (upload.service.get()) : juce::String();

    if (text.isEmpty())
        return;

    {
        const juce::ScopedLock sl (lock);
        const auto found = std::find_if (running.begin(), running.end(), [task] (const auto& entry) { return entry.first == task; });
        if (found != running.end())
            found->second = text;
        else
            running.emplace_back (task, text);
    }
    list.triggerAsyncUpdate();
}

void UploadListBoxModel::forget (task::Task* task)
{
    {
        const juce::ScopedLock sl (lock);
        running.erase (std::remove_if (running.begin(), running.end(), [task] (const auto& entry) { return entry.first == task; }),
                       running.end());
    }
    list.triggerAsyncUpdate();
}

void UploadListBoxModel::setFollowing (bool shouldFollow)
{
    if (shouldFollow)
        startTimer (500);
    else
        stopTimer();
}

void UploadListBoxModel::refresh()
{
    if (auto* manager = services())
    {
        const juce::ScopedLock sl (lock);
        finished = manager->getResultTasks();

        // Uploads the manager no longer runs are gone.
        running.erase (std::remove_if (running.begin(), running.end(),
                                       [manager] (const auto& entry) { return manager->findUpload (entry.first).service == nullptr; }),
                       running.end());
    }

    list.updateContent();
}

float UploadListBoxModel::getAverageProgress() const
{
    auto* manager = services();

    if (manager == nullptr)
        return 0.0f;

    float sum = 0.0f;
    int counted = 0;

    // Uploads that say what they do (transcoding, say) are left out of the mean.
    for (const auto& upload : manager->getUploads())
        if (isPlainProgress (upload.task->copyStatusText()))
        {
            sum += upload.task->getProgress();
            ++counted;
        }

    return counted > 0 ? sum / (float) counted : 0.0f;
}

//==============================================================================
UploadListBoxContent::UploadListBoxContent() : juce::ListBox ("UploadListBox")
{
    setRowHeight (22);
    model = std::make_unique<UploadListBoxModel> (*this);
    setModel (model.get());
}

UploadListBoxContent::~UploadListBoxContent()
{
    cancelPendingUpdate();
    setModel (nullptr);
    model.reset();
}

//==============================================================================
UploadListBox::UploadListBox()
{
    header.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (header);
    addAndMakeVisible (list);
    setSize (300, 150);
    updateHeader();
}

UploadListBox::~UploadListBox() { stopTimer(); }

void UploadListBox::followShowing()
{
    const bool showing = isShowing();

    if (showing == isTimerRunning())
        return;

    list.getUploadModel().setFollowing (showing);

    if (showing)
    {
        list.getUploadModel().refresh();
        updateHeader();
        startTimer (500);
    }
    else
    {
        stopTimer();
    }
}

void UploadListBox::resized()
{
    header.setBounds (0, 0, getWidth(), rowHeight);
    list.setBounds (0, rowHeight, getWidth(), juce::jmax (0, getHeight() - rowHeight));
}

void UploadListBox::updateHeader()
{
    auto* manager = services();
    const int running = manager != nullptr ? (int) manager->getUploads().size() : 0;
    const int finished = manager != nullptr ? manager->getResultCount() : 0;
    const int total = running + finished;
    const auto text = running > 0 ? juce::translate ("Uploads:") + " " + juce::String (finished) + " / " + juce::String (total) + " "
                                        + juce::translate ("(finished / total)")
                                  : juce::translate ("Uploads:") + " " + juce::String (total) + " " + juce::translate ("(finished)");
    header.setText (text, juce::dontSendNotification);
    repaint();
}

//==============================================================================
ButtonProvider::ButtonProvider()
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    remote_media::ServiceManager::addUploadsWatcher (this);
}

ButtonProvider::~ButtonProvider()
{
    remote_media::ServiceManager::removeUploadsWatcher (this);
    stopTimer();
    callOut.reset();
    uploadList.reset();

    if (button != nullptr)
    {
        button->removeComponentListener (this);
        button->setLookAndFeel (nullptr);
    }

    look.reset();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

std::unique_ptr<juce::Button> ButtonProvider::createUploadsButton (juce::Component& parent)
{
    std::unique_ptr<juce::Button> made;

    if (auto* collectionLook = dynamic_cast<tracks::RepositoryLookAndFeel*> (&parent.getLookAndFeel()))
        made = collectionLook->createUploadButton();
    else
    {
        made = std::make_unique<juce::TextButton> ("UploadTool");
        made->setClickingTogglesState (true);
    }

    button = made.get();
    button->addComponentListener (this);
    look = std::make_unique<UploadLookAndFeel>();
    button->setLookAndFeel (look.get());
    button->setButtonText (getButtonText (0, 0, 0.0f));
    startTimer (500);
    return made;
}

juce::String ButtonProvider::getButtonText (int running, int finished, float averageProgress)
{
    if (running > 0)
        return juce::translate ("Uploading:") + " " + juce::String ((int) averageProgress) + "%";

    const int total = running + finished;

    if (total == 1)
        return "1 " + juce::translate ("upload");
    if (total == 0)
        return juce::translate ("no") + " " + juce::translate ("uploads");

    return juce::String (total) + " " + juce::translate ("uploads");
}

void ButtonProvider::timerCallback()
{
    if (button == nullptr)
        return;

    if (uploadList == nullptr)
    {
        uploadList = std::make_unique<UploadListBox>();
        uploadList->setLookAndFeel (look.get());
    }

    auto* manager = services();
    const int running = manager != nullptr ? (int) manager->getUploads().size() : 0;
    const int finished = manager != nullptr ? manager->getResultCount() : 0;
    const auto text = getButtonText (running, finished, uploadList->getAverageProgress());

    if (button->getButtonText() != text)
    {
        button->setButtonText (text);
        button->repaint();
    }

    button->setToggleState (callOut != nullptr, juce::dontSendNotification);

    // Nothing runs and nothing is shown: the text holds until the uploads change.
    if (running == 0 && callOut == nullptr)
    {
        if (++quietTicks >= quietTicksBeforeRest)
            stopTimer();
    }
    else
    {
        quietTicks = 0;
    }
}

void ButtonProvider::uploadsChanged()
{
    quietTicks = 0;

    if (button != nullptr && ! isTimerRunning())
        startTimer (500);
}

void ButtonProvider::showUploadsPopup (bool show)
{
    // The button's state follows the call-out, and results may be removed in it.
    uploadsChanged();

    if (! show)
    {
        callOut.reset();
        if (uploadList != nullptr)
            uploadList->followShowing();
        return;
    }

    if (callOut != nullptr || button == nullptr)
        return;

    if (uploadList == nullptr)
    {
        uploadList = std::make_unique<UploadListBox>();
        uploadList->setLookAndFeel (look.get());
    }

    // The hidden list keeps no timer: it reads the uploads now.
    auto& list = uploadList->getList();
    list.getUploadModel().refresh();
    int rows = list.getUploadModel().getNumRows();

    if (rows < 1)
        return;

    rows = juce::jlimit (2, 7, rows);
    uploadList->setSize (382, (rows + 1) * rowHeight);
    callOut = std::make_unique<juce::CallOutBox> (*uploadList, button->getScreenBounds(), nullptr);
    callOut->setAlwaysOnTop (true);
    callOut->setVisible (true);
    uploadList->followShowing();
}

void ButtonProvider::close()
{
    callOut.reset();

    if (uploadList != nullptr)
        uploadList->followShowing();

    if (button != nullptr)
        button->setToggleState (false, juce::dontSendNotification);
}

void ButtonProvider::mouseDown (const juce::MouseEvent& e)
{
    if (callOut == nullptr)
        return;

    const auto at = e.getScreenPosition();

    if ((button != nullptr && button->getScreenBounds().contains (at)) || callOut->getScreenBounds().contains (at))
        return;

    close();
}

void ButtonProvider::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr && callOut != nullptr)
        close();
}

void ButtonProvider::componentBeingDeleted (juce::Component& component)
{
    if (&component != button)
        return;

    stopTimer();
    callOut.reset();
    uploadList.reset();
    button->setLookAndFeel (nullptr);
    look.reset();
    button = nullptr;
}

} // namespace tracks_db
