#include "stuff/RowsSelection.h"

#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Row.h"

#include <atomic>
#include <mutex>

namespace stuff
{

namespace
{
std::atomic<RowsSelectionManager*> selectionManager { nullptr };
std::mutex selectionManagerLock;
bool makingSelectionManager = false;
} // namespace

//==============================================================================
RowsEditorSelectionManager::RowsEditorSelectionManager()
{
    addPort (firstIdsPort);
    addPort (secondIdsPort);
    addPort (firstRowsPort);
    addPort (secondRowsPort);

    if (auto* manager = RowsSelectionManager::getInstance())
    {
        addIndexListener (manager);
        addCustomListener (manager);
    }
}

RowsEditorSelectionManager::~RowsEditorSelectionManager()
{
    if (auto* manager = RowsSelectionManager::getInstanceWithoutCreating())
    {
        removeIndexListener (manager);
        removeCustomListener (manager);
        manager->senderGone (this);
    }

    removePort (secondRowsPort);
    removePort (firstRowsPort);
    removePort (secondIdsPort);
    removePort (firstIdsPort);
}

Uri RowsEditorSelectionManager::makeUri (const lube::IdSelection& ids)
{
    const auto shown = secondRowsPort.getValue();
    auto* root = shown != nullptr ? shown->getRootRows() : nullptr;
    auto* node = root != nullptr ? root->getNode() : nullptr;

    if (node == nullptr)
        return {};

    return Uri (node->getUri(), IdSelectionQuery (ids));
}

core::Ref<Rows> RowsEditorSelectionManager::getPublishedRows()
{
    auto rows = firstRowsPort.getValue();
    const auto shown = secondRowsPort.getValue();

    if ((rows == nullptr || ! rows->getOrderColumn().isValid()) && shown != nullptr)
        return shown;

    return rows;
}

void RowsEditorSelectionManager::portsChanged()
{
    if (hasChanged (&firstIdsPort))
    {
        const auto uri = makeUri (firstIdsPort.getValue());
        indexListeners.call ([&] (RowsIndexSelectorListener& l) { l.indexSelected (this, uri); });
    }

    if (hasChanged (&secondIdsPort))
    {
        const auto rows = getPublishedRows();
        const auto uri = makeUri (secondIdsPort.getValue());
        customListeners.call ([&] (RowsCustomSelectorListener& l) { l.customSelected (this, rows, uri); });
    }
    else if (hasChanged (&firstRowsPort) || hasChanged (&secondRowsPort))
    {
        const auto rows = getPublishedRows();
        customListeners.call ([&] (RowsCustomSelectorListener& l) { l.customRowsChanged (this, rows); });
    }
}

//==============================================================================
RowsSelectionManager* RowsSelectionManager::getInstance()
{
    if (auto* existing = selectionManager.load())
        return existing;

    std::lock_guard<std::mutex> lock (selectionManagerLock);

    if (auto* existing = selectionManager.load())
        return existing;

    if (makingSelectionManager)
        return nullptr;

    makingSelectionManager = true;
    auto* made = new RowsSelectionManager();
    selectionManager.store (made);
    makingSelectionManager = false;
    return made;
}

RowsSelectionManager* RowsSelectionManager::getInstanceWithoutCreating() noexcept { return selectionManager.load(); }

RowsSelectionManager::~RowsSelectionManager()
{
    auto* self = this;
    selectionManager.compare_exchange_strong (self, nullptr);
}

void RowsSelectionManager::indexSelectionCleared (RowsIndexSelector*) { selectedRowsPort.setValue (nullptr); }

void RowsSelectionManager::indexSelected (RowsIndexSelector*, const Uri& selected)
{
    selectedRowsPort.setValue (nullptr);

    if (selected.getScheme().isNotEmpty() && selected.getPath().isValid() && selected.hasQuery()
        && selected.getQuery() != nullptr && selected.getQuery()->isValid())
        selectedRowsPort.setValue (findRows (selected, true));
}

void RowsSelectionManager::customSelected (RowsCustomSelector* sender, const core::Ref<Rows>& rows, const Uri& selected)
{
    std::vector<core::Ref<Row>> list;

    if (selected.isValidWithQuery())
        if (const auto addressed = findRows (selected, true))
            for (int p = 0; p < addressed->getSize(); ++p)
                if (auto* row = addressed->getRow (p))
                    list.emplace_back (row);

    selectedRowListPort.setValue (std::move (list));
    customRowsPort.setValue (rows);
    customSender = sender;
}

void RowsSelectionManager::customRowsChanged (RowsCustomSelector* sender, const core::Ref<Rows>& rows)
{
    if (sender == customSender)
        customRowsPort.setValue (rows);
}

void RowsSelectionManager::senderGone (RowsCustomSelector* sender) noexcept
{
    if (sender == customSender)
        customSender = nullptr;
}

} // namespace stuff
