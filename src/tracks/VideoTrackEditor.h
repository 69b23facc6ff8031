#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracks
{

class VideoTrackHolder;

/** The small window in which the user looks at a video link and changes how the video follows
    the audio: the link's title and artist, its sync mode ("None", "Beat", "Bar", "Cycle"), and
    a "lock" button that removes the link. It holds the link text being edited.

    A window of its own (350 x 107, always on top, temporary), hidden until its field opens it.
    While open it is modal without a loop of its own; Escape, a click outside it, the "lock"
    button, the program losing the foreground (checked every 50 ms) or the field leaving its
    place close it, and every close hands the text to the field to store, changed or not.
    Owned by its field. Message thread only. */
class VideoTrackEditorComponent : public juce::Component,
                                  private juce::Timer,
                                  private juce::ComboBox::Listener,
                                  private juce::Button::Listener
{
public:
    static constexpr int width = 350, height = 107;
    static constexpr int foregroundCheckMs = 50;

    explicit VideoTrackEditorComponent (VideoTrackHolder& field);
    ~VideoTrackEditorComponent() override;

    /** Keeps the text and shows its fields; the sync list selects the link's mode ("None" below
        1), rewriting the text when the selection changes. */
    void loadText (const juce::String& link);
    const juce::String& getText() const noexcept { return text; }

    /** Opens below the field (above it when there is no room below, moved left to end at the
        right edge of the field's screen); an empty link is stored back at once instead. */
    void open();
    /** Closes an open pop-up and stores its text. */
    void close();
    bool isOpen() const { return isCurrentlyModal(); }

    /** How the pop-up asks whether the program still has the foreground (replaceable for
        tests; juce::Process::isForegroundProcess by default). */
    void setForegroundCheck (std::function<bool()> check) { isForeground = std::move (check); }

    juce::ComboBox& getSyncModeList() noexcept { return syncMode; }
    juce::Button& getLockButton() noexcept { return lock; }
    const juce::Label& getTitleLabel() const noexcept { return title; }
    const juce::Label& getArtistLabel() const noexcept { return artist; }

    /** Escape closes; every other key is consumed. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** A click outside the open pop-up closes it. */
    void inputAttemptWhenModal() override;

private:
    void timerCallback() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    VideoTrackHolder& field;
    juce::String text;
    std::function<bool()> isForeground;

    juce::ImageButton lock { "lock" };
    juce::Label title, artist;
    juce::Label syncModeLabel { "Sync mode:" };
    juce::ComboBox syncMode { "SnapMode" };
};

/** The field a table cell shows for a video link: the link's display text, and a click opens
    the pop-up, which it owns. Subclasses give it the text to edit and store what the pop-up
    hands back. Message thread only. */
class VideoTrackHolder : public juce::Component
{
public:
    VideoTrackHolder();
    ~VideoTrackHolder() override;

    VideoTrackEditorComponent& getPopup() noexcept { return popup; }

    /** The text the pop-up starts from; empty here. */
    virtual juce::String getLinkText() const { return {}; }
    /** Stores the text of a closing pop-up; nothing here. */
    virtual void commitLinkText (const juce::String&) {}

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    /** Closes an open pop-up: the table took the field away. */
    void parentHierarchyChanged() override;

private:
    VideoTrackEditorComponent popup;
};

/** The value editor of video links (tracks::VideoTrackType): a VideoTrackHolder that loads the
    attached link into its pop-up and stores each closing pop-up's text as a new link, telling
    its editor listeners. Editing opens the pop-up 150 ms later. Message thread only. */
class VideoTrackEditor : public lube::CustomValueEditor<VideoTrackHolder>, private juce::Timer
{
public:
    static constexpr int openDelayMs = 150;

    VideoTrackEditor();
    ~VideoTrackEditor() override;

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void valueChanged (lube::Value* value) override;
    void beginEdit() override;

    juce::String getLinkText() const override;
    void commitLinkText (const juce::String& link) override;

private:
    void timerCallback() override;
    void reload();
};

} // namespace tracks
