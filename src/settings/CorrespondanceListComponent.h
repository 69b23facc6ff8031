#pragma once

#include "settings/PropertyComponent.h"
#include "settings/PropertyComponents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace settings
{

/** Told by a list model that the user changed the list. */
class FilterUpdater
{
public:
    virtual ~FilterUpdater() = default;
    virtual void filterUpdated() = 0;
};

/** One video effect the plug-in offers. */
struct VideoEffectEntry
{
    juce::String video, videoShaderUri;
    bool operator== (const VideoEffectEntry& other) const
    {
        return video == other.video && videoShaderUri == other.videoShaderUri;
    }
};

/** The video effect that goes with one audio effect. */
struct EffectAssociation
{
    juce::String audio, video, videoShaderUri;
};

/** One row of the association list: the audio effect's name and a combo box of the video
    effects (ids from 1, in the effect list's order). */
class ComboItem : public juce::Component,
                  private juce::ComboBox::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void itemChanged (ComboItem& item) = 0;
    };

    ComboItem (int row, const EffectAssociation& association, const std::vector<VideoEffectEntry>& effects, Listener& listener);
    ~ComboItem() override;

    /** Shows the row's association again: the effects refilled when they changed, then the
        entry whose "video" matches selected, without a change message. */
    void show (int row, const EffectAssociation& association, const std::vector<VideoEffectEntry>& effects);

    int getRow() const noexcept { return row; }
    const juce::String& getAudio() const noexcept { return audio; }
    juce::ComboBox& getComboBox() noexcept { return combo; }
    juce::Label& getLabel() noexcept { return label; }

    void resized() override;

private:
    void comboBoxChanged (juce::ComboBox*) override;

    int row;
    juce::String audio;
    std::vector<VideoEffectEntry> effects;
    SettingsLabel label;
    juce::ComboBox combo;
    Listener& listener;

    JUCE_DECLARE_NON_COPYABLE (ComboItem)
};

/** The association list behind the list box: the plug-in's video effects and, one row each,
    the audio effects' associations. */
class ComboListModel : public juce::ListBoxModel,
                       public ComboItem::Listener
{
public:
    explicit ComboListModel (FilterUpdater& owner) : owner (owner) {}

    /** Replaces both lists by the text's; a text that is refused or not a list leaves both
        empty. */
    void load (const juce::String& text);
    /** The association list text; empty while there are no effects to choose from. */
    juce::String toXml() const;

    const std::vector<VideoEffectEntry>& getEffects() const noexcept { return effects; }
    const std::vector<EffectAssociation>& getAssociations() const noexcept { return associations; }

    int getNumRows() override { return (int) associations.size(); }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void itemChanged (ComboItem& item) override;

private:
    std::vector<VideoEffectEntry> effects;
    std::vector<EffectAssociation> associations;
    FilterUpdater& owner;
};

/** The association setting's face: a row per audio effect with its video effect, and "Reset
    Defaults", which asks the plug-in for its default list ("reload"). An empty setting asks
    for it when the component is made. A change of a row writes the whole list into the setting;
    nothing else writes it. 540 x 380 when made. Message thread only. */
class CorrespondanceListComponent : public juce::Component,
                                    public PropertyComponent,
                                    public FilterUpdater,
                                    private juce::Button::Listener
{
public:
    explicit CorrespondanceListComponent (PropertyValue& value);
    ~CorrespondanceListComponent() override;

    ComboListModel& getModel() noexcept { return model; }
    juce::ListBox& getListBox() noexcept { return list; }
    juce::TextButton& getResetButton() noexcept { return reset; }

    void filterUpdated() override;
    void valueChanged (PropertyValue&) override;
    using juce::Component::enablementChanged;

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    ComboListModel model;
    juce::ListBox list;
    juce::TextButton reset;

    JUCE_DECLARE_NON_COPYABLE (CorrespondanceListComponent)
};

} // namespace settings
