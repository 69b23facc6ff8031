#pragma once

#include "stuff/NodeListener.h"
#include "stuff/NodePort.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace stuff
{

/** Holds the place of an application title in the title bars; this program shows none, so it
    is 0 wide and draws nothing. */
class ApplicationTitle : public lube::CustomSurface<juce::Component>
{
public:
    int getPreferredWidth() const noexcept { return 0; }
    void paint (juce::Graphics&, const lube::Style&) override {}
};

/** A title in a bold label, kept translated when the interface language changes, with a
    centred place for the application title when the bar lies in a switch box and is wide
    enough. The bar's component name is the untranslated title; while the translate flag is set
    the label shows its translation. Message thread only. Not copyable. */
class DefaultTitleBar : public lube::CustomSurface<juce::Component>,
                        public babylon::LocalisationListener
{
public:
    /** The label shows the text; the translate flag is set. */
    explicit DefaultTitleBar (const juce::String& title);
    ~DefaultTitleBar() override;

    /** The width of the label's text in the label's font. */
    int getTitleWidth() const;

    /** Inside a switch box with W - 265 >= c + 20 (c the application title's width) the title
        sits centred at x = W/2 - c/2 - 5 and the label gets (5, 0, x - 10, H); otherwise the
        title is hidden and the label gets (5, 0, W - 10, H). */
    void resized() override;
    /** With the translate flag set, the label shows the translation of the bar's name again
        and the parent lays itself out. */
    void languageChanged (babylon::Localisation*) override;

    juce::Label& getLabel() noexcept { return label; }
    ApplicationTitle& getApplicationTitle() noexcept { return applicationTitle; }
    bool isTranslated() const noexcept { return translate; }
    void setTranslated (bool shouldTranslate) noexcept { translate = shouldTranslate; }

private:
    juce::Label label { "defaultTitleBar" };
    ApplicationTitle applicationTitle;
    bool translate = true;

    JUCE_DECLARE_NON_COPYABLE (DefaultTitleBar)
};

/** A 25-pixel bar that follows a node through its port: the node's name (translated unless
    the user named the node), renames as they happen, and the button of the node's repository
    at its left (made once, for the first node, and hidden inside a switch box). The owner
    connects the node port to its node source. Message thread only. Not copyable. */
class DefaultNodeTitleBar : public lube::CustomSurface<juce::Component>,
                            public pipes::PortHolder,
                            public NodeListener
{
public:
    static constexpr int height = 25;

    DefaultNodeTitleBar();
    ~DefaultNodeTitleBar() override;

    juce::String getName() const override { return "DefaultNodeTitleBar"; }

    pipes::Input<NodePort> nodeInput;

    /** Fills its parent's width at 25 pixels; the repository button (5, 2, 35, 22) and the
        title after it at 45, or the title alone over the whole bar. */
    void resized() override;

    void nodeRenamed (Node* node, const juce::String& newName) override;

    DefaultTitleBar& getTitleBar() noexcept { return titleBar; }
    juce::Button* getRepositoryButton() const noexcept { return repositoryButton.get(); }
    Node* getCurrentNode() const noexcept { return currentNode.get(); }

protected:
    void portsChanged() override;

private:
    DefaultTitleBar titleBar { {} };
    std::unique_ptr<juce::Button> repositoryButton;
    core::Ref<Node> currentNode;

    JUCE_DECLARE_NON_COPYABLE (DefaultNodeTitleBar)
};

} // namespace stuff
