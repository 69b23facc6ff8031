#pragma once

#include "core/Ref.h"
#include "velqa/engine/sampler/SamplePlayerListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace tracks
{
class Track;
}

namespace velqa
{

class SamplePlayer;
class SamplePlayerComponent;
class SamplePadComponent;
class StripView;

/** The pad's inline name editor: Return commits the name, Escape and a lost focus leave the
    title alone. */
class NameEditor : public juce::TextEditor
{
public:
    explicit NameEditor (SamplePadComponent& owner);
    ~NameEditor() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusLost (FocusChangeType cause) override;

    /** Gives the editor the keyboard now when it shows, else as soon as it shows (the skin shows
        it after the menu's "Rename" has run). */
    void takeKeyboardWhenShown();
    /** The wish of takeKeyboardWhenShown given up (the edition has ended). */
    void forgetKeyboardWish();

private:
    class ShowWatcher;

    SamplePadComponent& pad;
    std::unique_ptr<ShowWatcher> showWatcher;
};

/** The clickable body of one sampler pad: its title button with the pad menu, its name editor,
    and its drop operations (browser rows, files, other pads).

    A pad is dragged under the description "S" s "P" i (sampler number, pad index: "S1P0" is the
    first pad of sampler 1). Message thread. Not copyable. */
class SamplePadComponent : public juce::Button,
                           public juce::FileDragAndDropTarget
{
public:
    /** The title: the sample's name, the pad menu on a click, and the pad's drag. */
    class TitleMenu : public juce::Button, public SamplePlayerListener
    {
    public:
        TitleMenu (SamplePadComponent& pad);
        ~TitleMenu() override;

        /** A drag starts only from a pad that does not play. */
        bool mayStartDrag() const;

        void sampleChanged (SamplePlayer*) override {}
        void positionChanged (SamplePlayer*, double) override {}
        void playbackStateChanged (SamplePlayer*, int state, bool hasMedia) override;
        void pitchChanged (SamplePlayer*, float, double) override {}
        void warpModeChanged (SamplePlayer*, int) override {}
        void loopActivated (SamplePlayer*) override {}
        void loopDeactivated (SamplePlayer*) override {}
        void activeLoopChanged (SamplePlayer*, Loop) override {}
        void bpmChanged (SamplePlayer*, double) override {}
        void muteChanged (SamplePlayer*, bool muted) override;

        bool isMuted() const noexcept { return muted; }
        juce::Colour getTextColour() const noexcept { return textColour; }

        void paintButton (juce::Graphics& g, bool over, bool down) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        SamplePadComponent& owner;
        juce::Colour textColour { 138, 138, 138 };
        bool dragStarted = false, muted = false;
    };

    enum MenuItem
    {
        masterTempoItem = 1,
        speedItem = 2,
        noPitchModeItem = 3,
        unloadItem = 4,
        saveToDiskItem = 5,
        renameItem = 6,
        firstRollItem = 7
    };

    /** padView may be null (a pad of its own, in tests). */
    SamplePadComponent (SamplePlayer& player, juce::Colour colour, int padIndex, SamplePlayerComponent* padView);
    ~SamplePadComponent() override;

    SamplePlayer& getSamplePlayer() const noexcept { return player; }
    int getSamplerNumber() const noexcept;
    int getPadIndex() const noexcept { return padIndex; }
    SamplePlayerComponent* getPadView() const noexcept { return padView; }
    TitleMenu& getTitle() noexcept { return *title; }
    StripView& getStrip() noexcept { return *strip; }
    NameEditor& getNameEditor() noexcept { return *editor; }
    juce::Colour getPadColour() const noexcept { return colour; }

    /** "S" s "P" i. */
    juce::String getDragDescription() const;
    /** The sampler number and pad index a description names; none unless it is four
        characters "S" digit "P" digit. */
    static std::optional<std::pair<int, int>> parseDragDescription (const juce::String& description);

    /** The title's text, also its tooltip: a name longer than the title shows with an ellipsis. */
    void setTitle (const juce::String& text)
    {
        title->setButtonText (text);
        title->setTooltip (text);
    }
    void startNameEdition();
    void stopNameEdition();
    void commitName();

    bool isInterestedInDrop (const juce::String& dragKey) const;
    /** The DropItem control: the key's pooled address or pad description; Ctrl copies a pad
        instead of swapping. Nothing while this pad plays. */
    void handleDrop (const juce::String& dragKey);
    void handleDrop (const juce::String& dragKey, bool copy);
    /** The DropFile control: paths joined by "|" (droppedFilePaths), imported into the open
        collection; the first imported row is loaded. Nothing while this pad plays. */
    void loadDroppedFiles (const juce::String& text);
    /** The same for paths dropped from the desktop (a name may hold "|"); answers whether the
        pad took the first imported track. */
    bool loadDroppedFiles (const juce::StringArray& paths);
    /** The paths of a DropFile text that the import may take: absolute paths of existing
        regular files joined by "|", where a name holding "|" stays whole (the pieces that only
        together name an existing file are one path); the rest is dropped. */
    static juce::StringArray droppedFilePaths (const juce::String& text);
    /** The same for a list of dropped paths. */
    static juce::StringArray droppedFilePaths (const juce::StringArray& dropped);

    // Files dragged from the desktop onto the pad: taken unless the pad plays.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::PopupMenu createMenu() const;
    void menuChosen (int result);

    void resized() override;
    void paintButton (juce::Graphics&, bool, bool) override {}

    /** How the drops reach the pads: the sample player of (sampler index, pad index), and how a
        pad loads and unloads; the desk's pads and their own loading unless a test gives others. */
    struct Services
    {
        std::function<SamplePlayer* (int sampler, int pad)> findPad;
        std::function<bool (SamplePlayer&, const core::Ref<tracks::Track>&)> load;
        std::function<void (SamplePlayer&)> unload;
    };
    static Services& services();

private:
    void swapWith (SamplePlayer& source);
    void copyFrom (SamplePlayer& source);
    bool load (SamplePlayer& target, const core::Ref<tracks::Track>& track) const;
    void unload (SamplePlayer& target) const;
    void runScript (const juce::String& script) const;

    SamplePlayer& player;
    juce::Colour colour;
    const int padIndex;
    SamplePlayerComponent* padView;
    std::unique_ptr<StripView> strip;
    std::unique_ptr<TitleMenu> title;
    std::unique_ptr<NameEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (SamplePadComponent)
};

} // namespace velqa
