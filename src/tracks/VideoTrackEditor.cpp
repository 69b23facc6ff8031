#include "tracks/VideoTrackEditor.h"

#include "tracks/VideoTrackLink.h"

#include "lube/Value.h"
#include "vice/DefaultTextColour.h"

namespace tracks
{

VideoTrackEditorComponent::VideoTrackEditorComponent (VideoTrackHolder& owner)
    : field (owner), isForeground ([] { return juce::Process::isForegroundProcess(); })
{
    setSize (width, height);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);

    lock.setImages (false, true, true, VideoTrackType::getLinkIcon(), 1.0f, juce::Colours::transparentBlack,
                    VideoTrackType::getHighlightedLinkIcon(), 1.0f, juce::Colours::transparentBlack, juce::Image(), 1.0f,
                    vice::defaultTextColour.withAlpha (0.6f));
    lock.setBounds (20, 27, 18, 18);
    lock.addListener (this);
    addAndMakeVisible (lock);

    for (auto* label : { &title, &artist, &syncModeLabel })
    {
        label->setFont (juce::Font (16.0f));
        addAndMakeVisible (label);
    }

    title.setBounds (46, 21, 294, 16);
    artist.setBounds (46, 47, 294, 16);
    syncModeLabel.setText (TRANS ("Sync Mode") + ":", juce::dontSendNotification);
    syncModeLabel.setBounds (10, 73, 96, 16);

    syncMode.addItemList ({ "None", "Beat", "Bar", "Cycle" }, 1);
    syncMode.setBounds (126, 73, 214, 16);
    syncMode.addListener (this);
    addAndMakeVisible (syncMode);

    setVisible (false);
}

VideoTrackEditorComponent::~VideoTrackEditorComponent()
{
    stopTimer();
    syncMode.removeListener (this);
    lock.removeListener (this);

    // Leaving the modal state without a commit: the field is going too.
    if (isCurrentlyModal())
        exitModalState (0);

    setLookAndFeel (nullptr);
}

void VideoTrackEditorComponent::loadText (const juce::String& link)
{
    text = link;
    const auto fields = readVideoTrackFields (link);

    title.setText (fields.title, juce::dontSendNotification);
    artist.setText (fields.artist, juce::dontSendNotification);
    syncMode.setSelectedId (fields.syncMode >= 1 ? fields.syncMode + 1 : 1, juce::sendNotificationSync);

    if (isVisible())
        repaint();
}

void VideoTrackEditorComponent::open()
{
    if (isCurrentlyModal())
        return;

    if (text.isEmpty())
    {
        field.commitLinkText (text);
        return;
    }

    const auto fieldArea = field.getScreenBounds();
    auto area = juce::Rectangle<int> (fieldArea.getX(), fieldArea.getBottom(), width, height);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (fieldArea.getCentre()))
    {
        const auto work = display->userArea.toNearestInt();

        if (area.getRight() > work.getRight())
            area.setX (work.getRight() - width);

        if (area.getBottom() > work.getBottom())
            area.setY (fieldArea.getY() - height);
    }

    setLookAndFeel (&field.getLookAndFeel());

    if (! isOnDesktop())
        addToDesktop (getLookAndFeel().getMenuWindowFlags() | juce::ComponentPeer::windowIsTemporary);

    setBounds (area);
    setVisible (true);
    toFront (true);
    enterModalState (false);
    startTimer (foregroundCheckMs);
}

void VideoTrackEditorComponent::close()
{
    if (! isCurrentlyModal())
        return;

    stopTimer();
    exitModalState (0);
    setVisible (false);
    field.commitLinkText (text);
}

bool VideoTrackEditorComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        close();

    return true;
}

void VideoTrackEditorComponent::inputAttemptWhenModal()
{
    if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != this)
        close();
}

void VideoTrackEditorComponent::timerCallback()
{
    if (isForeground == nullptr || isForeground())
        return;

    stopTimer();
    close();
}

void VideoTrackEditorComponent::comboBoxChanged (juce::ComboBox*)
{
    if (const auto id = syncMode.getSelectedId(); id > 0)
        text = setVideoTrackSyncMode (text, id - 1);
}

void VideoTrackEditorComponent::buttonClicked (juce::Button*)
{
    text = {};
    close();
}

//==============================================================================
VideoTrackHolder::VideoTrackHolder() : popup (*this) {}

VideoTrackHolder::~VideoTrackHolder() = default;

void VideoTrackHolder::paint (juce::Graphics& g)
{
    const auto shown = getVideoTrackDisplayText (popup.getText());

    if (shown.isEmpty())
        return;

    g.setColour (vice::defaultTextColour);
    g.setFont (juce::Font (16.0f));
    g.drawText (shown, getLocalBounds(), juce::Justification::centredLeft, true);
}

void VideoTrackHolder::mouseDown (const juce::MouseEvent&)
{
    if (popup.isOpen())
        return;

    popup.loadText (getLinkText());
    popup.open();
}

void VideoTrackHolder::parentHierarchyChanged()
{
    popup.close();
}

//==============================================================================
VideoTrackEditor::VideoTrackEditor() { setName ("VideoTrackEditor"); }

VideoTrackEditor::~VideoTrackEditor()
{
    stopTimer();
}

bool VideoTrackEditor::acceptsSubject (lube::Value& value)
{
    return value.isType<VideoTrackType>();
}

void VideoTrackEditor::subjectAttached()
{
    reload();
}

void VideoTrackEditor::valueChanged (lube::Value*)
{
    reload();
}

void VideoTrackEditor::reload()
{
    getPopup().loadText (getLinkText());
    repaint();
    getPopup().repaint();
}

void VideoTrackEditor::beginEdit()
{
    startTimer (openDelayMs);
}

void VideoTrackEditor::timerCallback()
{
    stopTimer();
    reload();
    getPopup().open();
}

juce::String VideoTrackEditor::getLinkText() const
{
    return hasSubject() ? getSubject()->getString() : juce::String();
}

void VideoTrackEditor::commitLinkText (const juce::String& link)
{
    if (! hasSubject())
        return;

    getSubject()->set<VideoTrackType> (link);
    notifyEdited();
}

} // namespace tracks
