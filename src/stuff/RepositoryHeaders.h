#pragma once

#include "stuff/Node.h"
#include "stuff/NodeListener.h"
#include "stuff/NodeRows.h"
#include "stuff/RowsListener.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "pipes/RefCountedDrawable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

class AtomicRepositoryEditor;

/** A 25-pixel bar above a pane of the browser. It knows the browser editor it is shown in
    (written before a node header is placed). Message thread only. */
class RepositoryHeaderComponent : public juce::Component
{
public:
    RepositoryHeaderComponent() = default;
    ~RepositoryHeaderComponent() override = default;

    virtual int getPreferredHeight() = 0;

    void setBrowserEditor (AtomicRepositoryEditor* editor) noexcept { browserEditor = editor; }
    AtomicRepositoryEditor* getBrowserEditor() const noexcept { return browserEditor; }

private:
    AtomicRepositoryEditor* browserEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RepositoryHeaderComponent)
};

/** A header with a title that is a localisation key, translated when painted, so it follows
    language changes. The title may be set from any thread (setText): the text is kept under a
    lock and the repaint is deferred to the message thread then. */
class DefaultRepositoryHeaderComponent : public RepositoryHeaderComponent,
                                         public juce::AsyncUpdater,
                                         public babylon::LocalisationListener
{
public:
    explicit DefaultRepositoryHeaderComponent (const juce::String& title);
    ~DefaultRepositoryHeaderComponent() override;

    int getPreferredHeight() override { return 25; }

    /** Any thread. When the text differs, stores it and repaints: at once on the message
        thread, through the asynchronous update elsewhere. */
    void setText (const juce::String& newText);
    juce::String getText() const;

    /** What the header reads on screen: the translated title here. */
    virtual juce::String getShownText() const { return juce::translate (getText()); }

    void paint (juce::Graphics& g) override;
    void languageChanged (babylon::Localisation*) override { repaint(); }
    void handleAsyncUpdate() override { repaintNow(); }

    /** How often the header was asked to repaint on the message thread (a test's window into
        the deferred repaint). */
    int getRepaintCount() const noexcept { return repaints; }

protected:
    /** The header background of the look and feel; the browser's own when it has one. */
    void paintBackground (juce::Graphics& g);

private:
    void repaintNow();

    mutable juce::CriticalSection textLock;
    juce::String text;
    int repaints = 0;

    JUCE_DECLARE_NON_COPYABLE (DefaultRepositoryHeaderComponent)
};

/** A header above the content of the browser editor, which attaches it to the node it shows
    (canEdit) and lets go before it shows another (detach). */
class RepositoryNodeHeaderComponent : public DefaultRepositoryHeaderComponent
{
public:
    RepositoryNodeHeaderComponent() : DefaultRepositoryHeaderComponent ({}) {}

    virtual bool canEdit (AtomicRepositoryEditor* editor, Node* node) = 0;
    virtual void detach() = 0;
};

/** Names the node and counts its rows ("Warmup (12 tracks)"), with the node's icon in front;
    follows renames and changes of the rows while attached. Accepts every node. */
class DefaultRepositoryNodeHeaderComponent : public RepositoryNodeHeaderComponent,
                                             public NodeListener,
                                             public RowsListener
{
public:
    DefaultRepositoryNodeHeaderComponent() = default;
    ~DefaultRepositoryNodeHeaderComponent() override;

    bool canEdit (AtomicRepositoryEditor* editor, Node* node) override;
    void detach() override;

    /** The area of icon and text: (4, 0, width - 4, height). */
    virtual juce::Rectangle<int> getTextArea();
    /** The node's name, then its row count in brackets when it has rows; empty without a node. */
    virtual void updateText();

    /** The node's text as it is: names are not translated. */
    juce::String getShownText() const override { return getText(); }

    Node* getNode() const noexcept { return node.get(); }
    pipes::RefCountedDrawable* getIcon() const noexcept { return icon.get(); }

    void paint (juce::Graphics& g) override;

    void nodeRenamed (Node*, const juce::String&) override { updateText(); }
    void rowsChanged (Rows*) override { updateText(); }
    void rowsRemoved (Rows*, const lube::IdSelection&) override {}
    void languageChanged (babylon::Localisation*) override;

    /** "one track", or the number and the word "tracks", translated. */
    static juce::String getTrackCountText (int count);

private:
    core::Ref<pipes::RefCountedDrawable> icon;
    core::Ref<Node> node;
    core::Ref<NodeRows> rows;

    JUCE_DECLARE_NON_COPYABLE (DefaultRepositoryNodeHeaderComponent)
};

/** The collection's node header: the node header with a picture centred over it (an empty one
    draws nothing). */
class DefaultCollectionRepositoryNodeHeaderComponent : public DefaultRepositoryNodeHeaderComponent
{
public:
    explicit DefaultCollectionRepositoryNodeHeaderComponent (const juce::Image& image = {}) : picture (image) {}

    void paint (juce::Graphics& g) override;

    const juce::Image& getPicture() const noexcept { return picture; }

protected:
    /** The picture centred over the header's width, at full height. */
    void drawPicture (juce::Graphics& g);

private:
    juce::Image picture;
};

} // namespace stuff
