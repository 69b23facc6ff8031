#pragma once

#include "babylon/Localisation.h"
#include "lube/ValuesListBoxModel.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/NodeRows.h"
#include "stuff/RowsListener.h"
#include "stuff/ValueSelectors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tracks
{

class AlbumBrowser;
class AlbumFilterPipeline;

/** The album browser's header line: its text over the header background, highlighted while
    the mouse is over it; a left click that was no drag clears the browser's selection. */
class AlbumBrowserHeaderComponent : public juce::Component
{
public:
    explicit AlbumBrowserHeaderComponent (AlbumBrowser& owner);

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void mouseUp (const juce::MouseEvent& e) override;

private:
    AlbumBrowser& browser;
    juce::String text;
};

/** Paints each album value of the strip as its cover through the collection look. */
class AlbumBrowserListBoxModel : public lube::ValuesListBoxModel
{
public:
    explicit AlbumBrowserListBoxModel (AlbumBrowser& owner) : browser (owner) {}

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;

private:
    AlbumBrowser& browser;
};

/** The strip of album covers above a track table: the albums its pipeline offers (those of
    the tracks the table would show), and the albums chosen in it narrow the table to their
    tracks. Detached (no strip, "All Albums (0)") until given a pipeline. Message thread only. */
class AlbumBrowser : public juce::Component,
                     public stuff::RowsListener,
                     public pipes::ComponentPortHolder,
                     public babylon::LocalisationListener
{
public:
    static constexpr int headerHeight = 25;

    AlbumBrowser();
    ~AlbumBrowser() override;

    juce::String getName() const override { return "AlbumBrowser"; }

    /** Follows the pipeline's offered albums and album selection; null detaches. */
    void setPipeline (AlbumFilterPipeline* pipeline);
    AlbumFilterPipeline* getPipeline() const noexcept { return pipeline; }

    /** Empties the selection (a click on the header). */
    void clearSelection();
    bool isMarkShown() const;
    /** Whether the background is drawn plain: no strip, or nothing offered. */
    bool isBackgroundPlain() const;

    AlbumBrowserHeaderComponent& getHeader() noexcept { return header; }
    stuff::HorizontalValueSelector* getSelector() const noexcept { return selector.get(); }
    AlbumBrowserListBoxModel* getModel() const noexcept { return model.get(); }

    void updateHeaderText();

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property) override;
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void rowsChanged (stuff::Rows*) override {}
    /** The header's words in the new language. */
    void languageChanged (babylon::Localisation*) override { updateHeaderText(); }

protected:
    void portsChanged() override;

private:
    void detach();

    AlbumBrowserHeaderComponent header { *this };
    std::unique_ptr<AlbumBrowserListBoxModel> model;
    std::unique_ptr<stuff::HorizontalValueSelector> selector;
    AlbumFilterPipeline* pipeline = nullptr;
    core::Ref<stuff::Rows> rows;
    stuff::NodeRows* listenedTo = nullptr;
    mutable pipes::Input<pipes::SelectionPort> selection;

    JUCE_DECLARE_NON_COPYABLE (AlbumBrowser)
};

} // namespace tracks
