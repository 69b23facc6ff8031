#include "settings/CorrespondanceListComponent.h"

#include "settings/PropertyValue.h"
#include "settings/VideoListText.h"

namespace settings
{

ComboItem::ComboItem (int r, const EffectAssociation& association, const std::vector<VideoEffectEntry>& list, Listener& l)
    : row (r), audio (association.audio), label (association.audio, association.audio), combo (association.audio), listener (l)
{
    addAndMakeVisible (label);
    addAndMakeVisible (combo);
    show (r, association, list);
    combo.addListener (this);
}

ComboItem::~ComboItem()
{
    combo.removeListener (this);
}

void ComboItem::show (int r, const EffectAssociation& association, const std::vector<VideoEffectEntry>& list)
{
    row = r;

    if (association.audio != audio)
    {
        audio = association.audio;
        label.setName (audio);
        label.setText (audio, juce::dontSendNotification);
        combo.setName (audio);
    }

    if (list != effects || combo.getNumItems() != (int) list.size())
    {
        effects = list;
        combo.clear (juce::dontSendNotification);

        for (std::size_t i = 0; i < effects.size(); ++i)
            combo.addItem (effects[i].video, (int) i + 1);
    }

    int match = 0;
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (effects[i].video == association.video)
            match = (int) i + 1;

    combo.setSelectedId (match, juce::dontSendNotification);
}

void ComboItem::resized()
{
    const int w = getWidth(), h = getHeight();
    label.setBounds (0, (h - 42) / 2, w / 2, 20);
    combo.setBounds (w / 2, 0, w - w / 2, h - 22);
}

void ComboItem::comboBoxChanged (juce::ComboBox*)
{
    listener.itemChanged (*this);
}

void ComboListModel::load (const juce::String& text)
{
    effects.clear();
    associations.clear();
    const auto root = readVideoListText (text);

    if (root == nullptr)
        return;

    if (auto* all = root->getChildByName ("allVideoEffects"))
        for (auto* effect : all->getChildIterator())
            effects.push_back ({ effect->getStringAttribute ("video"), effect->getStringAttribute ("videoShaderUri") });

    if (auto* list = root->getChildByName ("associations"))
        for (auto* effect : list->getChildIterator())
            associations.push_back ({ effect->getStringAttribute ("audio"), effect->getStringAttribute ("video"),
                                      effect->getStringAttribute ("videoShaderUri") });
}

juce::String ComboListModel::toXml() const
{
    if (effects.empty())
        return {};

    juce::XmlElement root ("effects");
    auto* list = root.createNewChildElement ("associations");

    for (const auto& association : associations)
    {
        auto* effect = list->createNewChildElement ("effect");
        effect->setAttribute ("audio", association.audio);
        effect->setAttribute ("video", association.video);
        effect->setAttribute ("videoShaderUri", association.videoShaderUri);
    }

    auto* all = root.createNewChildElement ("allVideoEffects");

    for (const auto& entry : effects)
    {
        auto* effect = all->createNewChildElement ("effect");
        effect->setAttribute ("video", entry.video);
        effect->setAttribute ("videoShaderUri", entry.videoShaderUri);
    }

    return writeVideoListText (root);
}

juce::Component* ComboListModel::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // The list box hands a row's component to other rows as it scrolls, and deletes the ones it
    // returns no more: so no row component is kept here, the one handed over shows this row.
    if (! juce::isPositiveAndBelow (row, (int) associations.size()))
    {
        delete existing;
        return nullptr;
    }

    if (auto* item = dynamic_cast<ComboItem*> (existing))
    {
        item->show (row, associations[(std::size_t) row], effects);
        return item;
    }

    delete existing;
    return new ComboItem (row, associations[(std::size_t) row], effects, *this);
}

void ComboListModel::itemChanged (ComboItem& item)
{
    const int row = item.getRow();

    if (! juce::isPositiveAndBelow (row, (int) associations.size()) || effects.empty())
        return;

    const int chosen = item.getComboBox().getSelectedId() - 1;
    const auto& effect = effects[(std::size_t) (juce::isPositiveAndBelow (chosen, (int) effects.size()) ? chosen : 0)];
    associations[(std::size_t) row] = { item.getAudio(), effect.video, effect.videoShaderUri };
    owner.filterUpdated();
}

CorrespondanceListComponent::CorrespondanceListComponent (PropertyValue& v)
    : PropertyComponent (v), model (*this), list ("FilterMaskListBox"), reset (juce::translate ("Reset Defaults"))
{
    list.setRowHeight (43);
    model.load (getValue().getString());
    addAndMakeVisible (list);
    list.setModel (&model);
    addAndMakeVisible (reset);
    reset.addListener (this);
    setSize (540, 380);

    if (getValue().getString().isEmpty())
        getValue().setString ("reload");
}

CorrespondanceListComponent::~CorrespondanceListComponent()
{
    reset.removeListener (this);
    list.setModel (nullptr);
}

void CorrespondanceListComponent::filterUpdated()
{
    getValue().setString (model.toXml());
}

void CorrespondanceListComponent::valueChanged (PropertyValue& changed)
{
    model.load (changed.getString());
    list.updateContent();
    list.repaint();
}

void CorrespondanceListComponent::buttonClicked (juce::Button*)
{
    getValue().setString ("reload");
}

void CorrespondanceListComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    list.setBounds (0, 0, w, h - 20);
    const int x = w * 3 / 4 + 5;
    reset.setBounds (x, h - 20, w - x, 20);
}

} // namespace settings
