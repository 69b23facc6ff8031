#include "stuff/Rows.h"

namespace stuff
{

namespace
{

using RowsChanged = core::NullaryNotification<Rows, RowsListener, &RowsListener::rowsChanged>;
using RowsAdded = core::UnaryNotification<Rows, RowsListener, const lube::IdSelection&, &RowsListener::rowsAdded>;
using RowsRemoved = core::UnaryNotification<Rows, RowsListener, const lube::IdSelection&, &RowsListener::rowsRemoved>;
using RowChanged = core::BinaryNotification<Rows, RowsListener, Row*, const lube::Id&, &RowsListener::rowChanged>;

} // namespace

Rows::~Rows() = default;

void Rows::addListener (RowsListener* listener) { notifier.addListener (listener); }

void Rows::removeListener (RowsListener* listener) { notifier.removeListener (listener); }

void Rows::notifyRowsChanged() { notifier.notify (this, RowsChanged()); }

void Rows::notifyRowsAdded (const lube::IdSelection& added) { notifier.notify (this, RowsAdded (added)); }

void Rows::notifyRowsRemoved (const lube::IdSelection& removed) { notifier.notify (this, RowsRemoved (removed)); }

void Rows::notifyRowChanged (Row* row, const lube::Id& property) { notifier.notify (this, RowChanged (row, property)); }

} // namespace stuff
