#pragma once

#include "stuff/NodeRows.h"
#include "stuff/Rows.h"

#include "core/Ref.h"

namespace stuff
{

/** A view over a source set of rows (another view or a root set), which it holds alive. It
    copies no rows: positions and ids are mapped to the source, and selections are converted
    to and from the root's positions so that commands act on the root rows whatever view the
    user looks at. Names, columns and update brackets are the source's.

    Shared through core::Ref. Message thread only. Not copyable. */
class RowsView : public Rows
{
public:
    explicit RowsView (const core::Ref<Rows>& source);
    ~RowsView() override;

    NodeRows* getRootRows() override { return source->getRootRows(); }
    void getNames (juce::String& plural, juce::String& singular) const override { source->getNames (plural, singular); }
    void beginUpdate() override { source->beginUpdate(); }
    void endUpdate() override { source->endUpdate(); }
    lube::Columns& getColumns() override { return source->getColumns(); }
    void fillColumns (lube::Columns& columns) override { source->fillColumns (columns); }
    lube::Id getOrderColumn() const override { return source->getOrderColumn(); }

    /** getIndex, then getRow. */
    Row* findRow (lube::Id id) const override;

    core::Ref<Rows> getSource() const { return source; }

protected:
    const core::Ref<Rows> source;
};

} // namespace stuff
