#pragma once

#include "stuff/RowsFilters.h"
#include "stuff/Uri.h"

#include "core/Ref.h"
#include "lube/types/IdSelection.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace stuff
{

class Row;
class RowsIndexSelector;
class RowsCustomSelector;

/** A list of rows, in order. */
using RowArrayPort = pipes::ConnectionArrayPort<core::Ref<Row>>;

/** Hears the index selections of a rows editor: the rows a user selected, as an address. */
class RowsIndexSelectorListener
{
public:
    virtual ~RowsIndexSelectorListener() = default;
    virtual void indexSelectionCleared (RowsIndexSelector* sender) = 0;
    virtual void indexSelected (RowsIndexSelector* sender, const Uri& selected) = 0;
};

/** Hears the custom selections of a rows editor: the editor's rows with the address of the
    selected ones, and later changes of those rows. */
class RowsCustomSelectorListener
{
public:
    virtual ~RowsCustomSelectorListener() = default;
    virtual void customSelected (RowsCustomSelector* sender, const core::Ref<Rows>& rows, const Uri& selected) = 0;
    virtual void customRowsChanged (RowsCustomSelector* sender, const core::Ref<Rows>& rows) = 0;
};

/** The announcing side of index selections. */
class RowsIndexSelector
{
public:
    virtual ~RowsIndexSelector() = default;
    void addIndexListener (RowsIndexSelectorListener* l) { indexListeners.add (l); }
    void removeIndexListener (RowsIndexSelectorListener* l) { indexListeners.remove (l); }

protected:
    juce::ListenerList<RowsIndexSelectorListener> indexListeners;
};

/** The announcing side of custom selections. */
class RowsCustomSelector
{
public:
    virtual ~RowsCustomSelector() = default;
    void addCustomListener (RowsCustomSelectorListener* l) { customListeners.add (l); }
    void removeCustomListener (RowsCustomSelectorListener* l) { customListeners.remove (l); }

protected:
    juce::ListenerList<RowsCustomSelectorListener> customListeners;
};

/** One per rows editor: turns the table's two id selections into addresses of rows and
    announces them to the program-wide RowsSelectionManager (which listens from construction to
    destruction). The first rows port follows the node's rows, the second the rows the table
    shows. Message thread only. */
class RowsEditorSelectionManager : public pipes::PortHolder,
                                   public RowsIndexSelector,
                                   public RowsCustomSelector
{
public:
    RowsEditorSelectionManager();
    ~RowsEditorSelectionManager() override;

    juce::String getName() const override { return "RowsEditorSelectionManager"; }

    pipes::Input<lube::IdSelectionPort> firstIdsPort;
    pipes::Input<lube::IdSelectionPort> secondIdsPort;
    pipes::Input<RowsPort> firstRowsPort;
    pipes::Input<RowsPort> secondRowsPort;

    /** The address of the shown rows' node with a query of the ids; empty without rows. */
    Uri makeUri (const lube::IdSelection& ids);
    /** The node's rows, or the shown rows when the node's have no manual order. */
    core::Ref<Rows> getPublishedRows();

protected:
    void portsChanged() override;
};

/** What the user selected last in any rows editor, for the parts of the program that act on
    it (the info pane, the load commands): the rows of the last index selection, the rows of
    the editor that made the last custom selection and each row of that selection.

    Created on first use, deleted at shutdown. Message thread only, apart from getInstance. */
class RowsSelectionManager : public RowsIndexSelectorListener,
                             public RowsCustomSelectorListener,
                             public juce::DeletedAtShutdown
{
public:
    ~RowsSelectionManager() override;

    static RowsSelectionManager* getInstance();
    static RowsSelectionManager* getInstanceWithoutCreating() noexcept;

    pipes::Input<RowsPort> selectedRowsPort;
    pipes::Input<RowsPort> customRowsPort;
    pipes::Input<RowArrayPort> selectedRowListPort;

    void indexSelectionCleared (RowsIndexSelector* sender) override;
    void indexSelected (RowsIndexSelector* sender, const Uri& selected) override;
    void customSelected (RowsCustomSelector* sender, const core::Ref<Rows>& rows, const Uri& selected) override;
    void customRowsChanged (RowsCustomSelector* sender, const core::Ref<Rows>& rows) override;

    /** Forgets a sender that goes away. */
    void senderGone (RowsCustomSelector* sender) noexcept;

private:
    RowsSelectionManager() = default;

    RowsCustomSelector* customSender = nullptr;
};

} // namespace stuff
