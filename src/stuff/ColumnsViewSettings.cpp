#include "stuff/ColumnsViewSettings.h"

#include "stuff/ColumnKinds.h"

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"

#include "stuff/RemakableInstance.h"

namespace stuff
{

MultipleProfileSettingsProvider::MultipleProfileSettingsProvider (const juce::String& settingPrefix, std::uint32_t& counter)
    : prefix (settingPrefix), nextId (&counter)
{
}

int MultipleProfileSettingsProvider::addProfile (const juce::String& profileName, const juce::String& defaultDocument)
{
    // Setting keys are ints; the ids are 32-bit patterns that may read as negative numbers.
    const auto id = static_cast<int> ((*nextId)++);
    profiles[id] = profileName;
    defaults[id] = defaultDocument;
    return id;
}

bool MultipleProfileSettingsProvider::findProfile (const juce::String& profileName, int& settingId) const
{
    for (const auto& [id, name] : profiles)
    {
        if (name == profileName)
        {
            settingId = id;
            return true;
        }
    }

    return false;
}

juce::String MultipleProfileSettingsProvider::getDefaultDocument (int settingId) const
{
    const auto it = defaults.find (settingId);
    return it != defaults.end() ? it->second : juce::String();
}

void MultipleProfileSettingsProvider::getPropertyIds (juce::Array<int>& ids)
{
    for (const auto& entry : profiles)
        ids.add (entry.first);
}

int MultipleProfileSettingsProvider::getProperty (int key, settings::SettingDescriptor& descriptor)
{
    const auto it = profiles.find (key);

    if (it == profiles.end())
        return 0;

    descriptor.declareSimple (prefix + "-" + it->second, settings::PropertyValue (defaults[key]));
    return 1;
}

//==============================================================================
namespace
{
RemakableInstance<TableHeaderColumnSettingsProvider> tableHeaderProvider;
RemakableInstance<SpotlightColumnSettingsProvider> spotlightProvider;
RemakableInstance<ColumnNavigationColumnsViewSettingsProvider> navigatorProvider;

// The counters outlive their providers, so that ids are never given twice in a run.
std::uint32_t tableHeaderCounter = TableHeaderColumnSettingsProvider::firstId;
std::uint32_t spotlightCounter = SpotlightColumnSettingsProvider::firstId;
std::uint32_t navigatorCounter = ColumnNavigationColumnsViewSettingsProvider::firstId;
} // namespace

TableHeaderColumnSettingsProvider::TableHeaderColumnSettingsProvider() : MultipleProfileSettingsProvider ("TableHeader", tableHeaderCounter) {}
TableHeaderColumnSettingsProvider::~TableHeaderColumnSettingsProvider() { tableHeaderProvider.forget (this); }
TableHeaderColumnSettingsProvider* TableHeaderColumnSettingsProvider::getInstance() { return tableHeaderProvider.get ([] { return new TableHeaderColumnSettingsProvider(); }); }

SpotlightColumnSettingsProvider::SpotlightColumnSettingsProvider() : MultipleProfileSettingsProvider ("Spotlight", spotlightCounter) {}
SpotlightColumnSettingsProvider::~SpotlightColumnSettingsProvider() { spotlightProvider.forget (this); }
SpotlightColumnSettingsProvider* SpotlightColumnSettingsProvider::getInstance() { return spotlightProvider.get ([] { return new SpotlightColumnSettingsProvider(); }); }

ColumnNavigationColumnsViewSettingsProvider::ColumnNavigationColumnsViewSettingsProvider()
    : MultipleProfileSettingsProvider ("Navigator", navigatorCounter)
{
}
ColumnNavigationColumnsViewSettingsProvider::~ColumnNavigationColumnsViewSettingsProvider() { navigatorProvider.forget (this); }
ColumnNavigationColumnsViewSettingsProvider* ColumnNavigationColumnsViewSettingsProvider::getInstance() { return navigatorProvider.get ([] { return new ColumnNavigationColumnsViewSettingsProvider(); }); }

//==============================================================================
ColumnsViewSettings::ColumnsViewSettings (juce::Component& viewComponent, settings::SettingsManager& manager)
    : pipes::ComponentPortHolder (viewComponent), component (viewComponent), settingsManager (manager)
{
    profilePort.setValue ({});
    addPort (profilePort);
    settingsManager.addListener (this);
}

ColumnsViewSettings::~ColumnsViewSettings()
{
    settingsManager.removeListener (this);
    removePort (profilePort);
}

bool ColumnsViewSettings::findSetting (int& settingId)
{
    return getProvider().findProfile (profilePort.getValue(), settingId);
}

void ColumnsViewSettings::portsChanged()
{
    int id = 0;

    if (hasChanged (&profilePort) && findSetting (id))
        load (id);
}

void ColumnsViewSettings::load (int settingId)
{
    const auto current = readColumnsViewDocument (settingsManager.getProperty (settingId).getString());
    const auto defaults = readColumnsViewDocument (getProvider().getDefaultDocument (settingId));

    if (current != nullptr && defaults != nullptr)
    {
        // Reconciled by the counts alone: a layout that lost a column, or was stored before a
        // column was added, gets it back; one with a column the program dropped loses it.
        if (current->getNumColumns() < defaults->getNumColumns())
            current->addMissingFrom (*defaults);
        else if (current->getNumColumns() > defaults->getNumColumns())
            current->retainFrom (*defaults);
    }

    columnsViewPort.setValue (current);
    viewLoaded (current);
}

void ColumnsViewSettings::save (int settingId)
{
    const auto view = columnsViewPort.getValue();

    if (view == nullptr)
        return;

    const auto text = writeColumnsViewDocument (*view);

    if (text != settingsManager.getProperty (settingId).getString())
        settingsManager.setProperty (settingId, settings::PropertyValue (text));
}

void ColumnsViewSettings::settingChanged (settings::SettingsManager*, int key)
{
    if (saving)
        return;

    int id = 0;

    if (! findSetting (id) || id != key)
        return;

    // A hidden view loads when it shows again: the profile port's change waits until then.
    if (component.isShowing())
        load (id);
    else
        profilePort.invalidate();
}

void ColumnsViewSettings::columnsViewChanged (lube::ColumnsView*)
{
    int id = 0;

    if (! findSetting (id))
        return;

    const juce::ScopedValueSetter<bool> writing (saving, true);
    save (id);
}

void ColumnsViewSettings::columnsViewResetRequested (lube::ColumnsView*)
{
    int id = 0;

    if (findSetting (id))
        settingsManager.resetProperty (id);
}

//==============================================================================
TableHeaderColumnsModel::TableHeaderColumnsModel (core::Ref<lube::ColumnsView> columnsView) : view (std::move (columnsView)) {}

namespace
{
TableHeaderColumn* headerColumnAt (const lube::ColumnsView& view, int index)
{
    const auto columns = view.getColumns();
    return juce::isPositiveAndBelow (index, columns.size()) ? dynamic_cast<TableHeaderColumn*> (columns[static_cast<std::size_t> (index)])
                                                            : nullptr;
}
} // namespace

int TableHeaderColumnsModel::getColumnCount() const { return view->getNumColumns(); }
lube::Id TableHeaderColumnsModel::getColumnId (int index) const { return view->getColumnId (index); }

juce::String TableHeaderColumnsModel::getColumnTitle (int index) const
{
    const auto* column = headerColumnAt (*view, index);
    return column != nullptr ? column->headerLabel : juce::String();
}

int TableHeaderColumnsModel::getColumnWidth (int index) const
{
    const auto* column = headerColumnAt (*view, index);
    return column != nullptr ? column->headerSize : 0;
}

bool TableHeaderColumnsModel::isColumnVisible (int index) const
{
    const auto* column = headerColumnAt (*view, index);
    return column != nullptr && column->headerVisible;
}

bool TableHeaderColumnsModel::isColumnResizable (int index) const
{
    const auto* column = headerColumnAt (*view, index);
    return column == nullptr || column->headerResizable;
}

bool TableHeaderColumnsModel::isColumnSortable (int index) const
{
    const auto* column = headerColumnAt (*view, index);
    return column == nullptr || column->headerSortable;
}

lube::Id TableHeaderColumnsModel::getSortId() const { return view->getSortId(); }
bool TableHeaderColumnsModel::isSortForwards() const { return view->isSortForwards(); }
void TableHeaderColumnsModel::moveColumn (lube::Id id, int newIndex) { view->moveColumn (id, newIndex); }
void TableHeaderColumnsModel::setColumnWidth (lube::Id id, int width) { ColumnsAccessor (view).setHeaderSize (id, width); }
void TableHeaderColumnsModel::setColumnVisible (lube::Id id, bool visible) { ColumnsAccessor (view).setColumnVisible (id, visible); }
void TableHeaderColumnsModel::setSort (lube::Id id, bool forwards) { view->setSort (id, forwards); }

//==============================================================================
TableHeaderColumnsViewSettings::TableHeaderColumnsViewSettings (juce::Component& table, TableHeaderColumnsView& view,
                                                                lube::ColumnsViewNotifier* headerNotifier,
                                                                settings::SettingsManager& manager)
    : ColumnsViewSettings (table, manager), headerView (view), notifier (headerNotifier)
{
    headerView.addListener (this);

    if (notifier != nullptr)
        notifier->addListener (this);
}

TableHeaderColumnsViewSettings::~TableHeaderColumnsViewSettings()
{
    if (notifier != nullptr)
        notifier->removeListener (this);

    headerView.removeListener (this);
}

void TableHeaderColumnsViewSettings::viewLoaded (const core::Ref<lube::ColumnsView>& view)
{
    headerColumnsPort.setValue (view != nullptr ? core::Ref<HeaderColumnsModel> (new TableHeaderColumnsModel (view)) : nullptr);
}

void TableHeaderColumnsViewSettings::columnsViewChanged (HeaderColumnsModel& model)
{
    auto* shown = dynamic_cast<TableHeaderColumnsModel*> (&model);

    // A change the header reports for a view this object no longer holds is not saved over
    // the current one.
    if (shown != nullptr && &shown->getView() == columnsViewPort.getPointer())
        ColumnsViewSettings::columnsViewChanged (&shown->getView());
}

//==============================================================================
SpotlightColumnSettings::SpotlightColumnSettings (juce::Component& editor, lube::ColumnsViewNotifier& editorNotifier,
                                                  settings::SettingsManager& manager)
    : ColumnsViewSettings (editor, manager), notifier (editorNotifier)
{
    notifier.addListener (this);
}

SpotlightColumnSettings::~SpotlightColumnSettings() { notifier.removeListener (this); }

ColumnNavigationColumnsViewSettings::ColumnNavigationColumnsViewSettings (juce::Component& browser, lube::ColumnsViewNotifier& browserNotifier,
                                                                          settings::SettingsManager& manager)
    : ColumnsViewSettings (browser, manager), notifier (browserNotifier)
{
    notifier.addListener (this);
}

ColumnNavigationColumnsViewSettings::~ColumnNavigationColumnsViewSettings() { notifier.removeListener (this); }

} // namespace stuff
