#include "tracks/list/TrackListModel.h"

#include "stuff/NodeRows.h"

namespace tracks
{

TrackListModel::TrackListModel (TrackListModel* parentModel) : parent (parentModel)
{
}

TrackListModel::TrackListModel (const TrackListModel& other)
    : core::RefCounted(),
      name (other.name),
      identifier (other.identifier),
      folder (other.folder),
      nodeFlag (other.nodeFlag),
      specialList (other.specialList),
      stored (other.stored),
      newSmartList (other.newSmartList),
      renamable (other.renamable)
{
}

TrackListModel::TrackListModel (const juce::String& modelName, lube::Id modelIdentifier)
    : name (modelName), identifier (modelIdentifier)
{
}

TrackListModel::~TrackListModel() = default;

stuff::NodeRows* TrackListModel::createRows (stuff::Node*)
{
    return nullptr;
}

void TrackListModel::loadChildren (std::vector<core::Ref<TrackListModel>>& children)
{
    children.clear();
}

core::Ref<TrackListModel> TrackListModel::createChild (const juce::String&, int, const lube::DynamicPropertyContainer*)
{
    return {};
}

bool TrackListModel::moveChild (TrackListModel*)
{
    return canMoveChildren();
}

bool TrackListModel::removeChild (TrackListModel*)
{
    return false;
}

bool TrackListModel::adoptChild (TrackListModel* child)
{
    if (child == nullptr || child == this)
        return false;

    child->parent = this;
    return true;
}

bool TrackListModel::setName (const juce::String& newName, bool validate)
{
    if (! validate)
    {
        name = newName;
        return true;
    }

    const auto trimmed = newName.trim();

    if (trimmed.isEmpty())
        return false;

    name = trimmed;
    return true;
}

void TrackListModel::setIcon (int index, pipes::RefCountedDrawable* drawable)
{
    icons.setIcon (index, drawable);
}

pipes::RefCountedDrawable* TrackListModel::findIcon (int index) const
{
    for (auto* model = this; model != nullptr; model = model->parent)
        if (auto* icon = model->icons.getIcon (index))
            return icon;

    return nullptr;
}

} // namespace tracks
