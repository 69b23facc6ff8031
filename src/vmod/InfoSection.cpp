#include "vmod/InfoSection.h"

#include "lube/IdRegistry.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "vmod/BatchValueEditors.h"
#include "vmod/BatchValueViewers.h"
#include "vmod/InfoSectionCommandRack.h"

#include <algorithm>

namespace vmod
{

juce::String columnNameOf (lube::Id property)
{
    return lube::IdRegistry::getInstance()->getName (property);
}

InfoSection::InfoSection() = default;

InfoSection::~InfoSection()
{
    if (watchedRows != nullptr)
        watchedRows->removeListener (this);

    // The widgets go first: they follow the readers' outputs.
    removeAllChildren();
    owned.clear();
    batchWriters.clear();
    writers.clear();
    readers.clear();
}

int InfoSection::performCommand (int)
{
    return 0;
}

void InfoSection::rowsChanged (const core::Ref<stuff::Rows>&)
{
}

void InfoSection::setRows (const core::Ref<stuff::Rows>& rows)
{
    if (watchedRows != nullptr)
    {
        watchedRows->removeListener (this);
        watchedRows = nullptr;
    }

    if (rows != nullptr)
    {
        watchedRows = rows->getRootRows();

        if (watchedRows != nullptr)
            watchedRows->addListener (this);

        rowsChanged (rows);
    }

    for (auto* editor : directEditors)
        editor->editedValuePort.setValue (lube::Value());

    rowsPort.setValue (rows);
}

core::Ref<stuff::Rows> InfoSection::getRows()
{
    return rowsPort.getValue();
}

pipes::Filter* InfoSection::getReader (lube::Id property) const
{
    const auto found = readers.find (property);
    return found != readers.end() ? found->second.get() : nullptr;
}

stuff::RowsColumnValueWriter* InfoSection::getWriter (lube::Id property) const
{
    const auto found = writers.find (property);
    return found != writers.end() ? found->second.get() : nullptr;
}

juce::Colour InfoSection::colourOf (int colourId, juce::Colour fallback) const
{
    // The information look sets these; under another look JUCE's black would hide the texts.
    return isColourSpecified (colourId) || getLookAndFeel().isColourSpecified (colourId) ? findColour (colourId) : fallback;
}

void InfoSection::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (colourOf (0x20900100, juce::Colours::transparentBlack), 0.0f, 0.0f,
                                             colourOf (0x20900101, juce::Colours::transparentBlack), w, h, false));
    g.fillAll();
    g.setColour (colourOf (0x20300800, juce::Colours::grey));
    g.drawHorizontalLine (getHeight() - 1, 0.0f, w);

    for (const auto& line : getSeparatorLines())
    {
        if (line.getWidth() <= 0.0f)
            continue;

        g.setGradientFill (getSeparatorFill (line));
        g.fillRect (line);
    }
}

std::vector<juce::Rectangle<float>> InfoSection::getSeparatorLines() const
{
    std::vector<juce::Rectangle<float>> lines;

    for (const auto& group : separators)
    {
        for (const auto id : group.ids)
        {
            const auto bounds = group.layout->getSpacerBounds (id, false).toFloat();
            const auto y = group.atTop ? bounds.getY() : bounds.getBottom();
            lines.emplace_back (bounds.getX(), y, bounds.getWidth() * 0.75f, 1.0f);
        }
    }

    return lines;
}

void InfoSection::addSeparators (const vice::LayoutManager& layout, std::vector<int> spacerIds, bool atTop)
{
    std::sort (spacerIds.begin(), spacerIds.end());
    separators.push_back ({ &layout, std::move (spacerIds), atTop });
}

juce::ColourGradient InfoSection::getSeparatorFill (const juce::Rectangle<float>& line) const
{
    return juce::ColourGradient (colourOf (0x20900102, juce::Colours::grey), line.getX(), line.getY(),
                                 colourOf (0x20900103, juce::Colours::transparentBlack), line.getRight(), line.getY(), false);
}

void InfoSection::applyBatchEditors (const std::vector<BatchValuePortEditor*>& applyList)
{
    for (auto* editor : applyList)
    {
        if (! editor->apply())
            continue;

        // Pulled now rather than on its posted update: a write runs a modal progress loop,
        // which would otherwise start the next field's write inside this one's.
        if (const auto found = batchWriters.find (editor); found != batchWriters.end())
        {
            editor->beginWrite();
            found->second->doneOutput.update();
            editor->endWrite();
        }
    }
}

void InfoSection::refreshAll()
{
    for (auto& [id, reader] : readers)
        reader->invalidate();
}

void InfoSection::addTitleRow (vice::LayoutManager& layout, const juce::String& title, int spacerId)
{
    layout.addItem (addLabel (title), titleHeight);
    layout.addSpacer (spacerId, 1);
}

BatchValuePortViewer* InfoSection::addBatchViewerRow (vice::LayoutManager& layout, const juce::String& title, int spacerId,
                                                      lube::Id property, const juce::String& pluralText, const juce::String& emptyText)
{
    addTitleRow (layout, title, spacerId);
    auto* viewer = addBatchViewer (property, pluralText, emptyText);
    layout.addItem (viewer, rowHeight);
    return viewer;
}

void InfoSection::addCombinedRow (vice::LayoutManager& layout, const juce::StringArray& titles, int spacerId,
                                  const std::vector<juce::Component*>& controls, const std::vector<int>& widths, bool gaps,
                                  int controlsHeight)
{
    auto* titleRow = new vice::HorizontalLayoutManager();
    auto* controlRow = new vice::HorizontalLayoutManager();

    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        if (gaps && i > 0)
        {
            titleRow->addSpacer (-1, 5);
            controlRow->addSpacer (-1, 5);
        }

        const auto width = i < widths.size() ? widths[i] : -1;
        if (i < (std::size_t) titles.size())
            titleRow->addItem (addLabel (titles[(int) i]), width);
        else
            titleRow->addSpacer (-1, width);

        controlRow->addItem (controls[i], width);
    }

    layout.addLayout (titleRow, titleHeight);
    layout.addSpacer (spacerId, 1);
    layout.addLayout (controlRow, controlsHeight);
}

void InfoSection::addRackRow (vice::LayoutManager& layout, juce::Component* rack)
{
    layout.addSpacer (287, 10);
    layout.addItem (rack, 20);
}

void InfoSection::sizeToLayout (const vice::LayoutManager& layout, int extraHeight)
{
    int width = 0, height = 0;
    layout.getPreferredSize (width, height);
    setSize (width, height + extraHeight);
}

void InfoSection::rowChanged (stuff::Rows*, stuff::Row* row, const lube::Id& property)
{
    if (row == nullptr)
        return;

    const auto id = row->getId();

    // Writers store their values on their progress-window threads; readers are filters of the
    // message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::Component::SafePointer<InfoSection> safe (this);
        juce::MessageManager::callAsync ([safe, id, property]
        {
            if (safe != nullptr)
                if (auto rows = safe->getRows(); rows != nullptr && rows->findRow (id) != nullptr)
                    safe->refreshProperty (property);
        });
        return;
    }

    if (auto rows = getRows(); rows != nullptr && rows->findRow (id) != nullptr)
        refreshProperty (property);
}

void InfoSection::refreshProperty (lube::Id property)
{
    if (auto* reader = getReader (property))
        reader->invalidate();
}

//==============================================================================
babylon::LocalisedLabel* InfoSection::addLabel (const juce::String& text)
{
    auto* label = own (new babylon::LocalisedLabel (text));
    label->setFont (juce::Font (14.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::bottomLeft);
    return label;
}

InfoSectionCommandRack* InfoSection::addCommandRack()
{
    return own (new InfoSectionCommandRack (*this));
}

core::Ref<stuff::ColumnValuesExtractor> InfoSection::makeExtractor (stuff::RowsPort& source, lube::Id property, bool enabled, bool skipEmpty, bool unique)
{
    core::Ref<stuff::ColumnValuesExtractor> extractor (new stuff::ColumnValuesExtractor());
    extractor->columnInput.setValue (columnNameOf (property));
    extractor->enabledInput.setValue (enabled);
    extractor->allEntryInput.setValue (false);
    extractor->skipEmptyInput.setValue (skipEmpty);
    extractor->sortInput.setValue (false);
    extractor->uniqueInput.setValue (unique);
    extractor->rowsInput.connectTo (source, true);
    return extractor;
}

core::Ref<stuff::RowsColumnValueWriter> InfoSection::makeWriter (stuff::RowsPort& source, lube::Id property)
{
    core::Ref<stuff::RowsColumnValueWriter> writer (new stuff::RowsColumnValueWriter());
    writer->columnInput.setValue (columnNameOf (property));
    writer->rowsInput.connectTo (source, true);
    return writer;
}

InfoSection::ValueViewer* InfoSection::addViewer (lube::Id property)
{
    core::Ref<stuff::RowsColumnValueReader> reader (new stuff::RowsColumnValueReader());
    reader->columnInput.setValue (columnNameOf (property));
    reader->rowsInput.connectTo (rowsPort, true);
    readers[property] = reader;

    auto* viewer = own (new ValueViewer());
    viewer->valueInput.connectTo (reader->valueOutput, true);
    return viewer;
}

InfoSection::ValueEditor* InfoSection::makeEditor (stuff::RowsPort& source, lube::Id property, std::map<lube::Id, core::Ref<pipes::Filter>>& readersMap)
{
    core::Ref<stuff::RowsColumnValueReader> reader (new stuff::RowsColumnValueReader());
    reader->columnInput.setValue (columnNameOf (property));
    reader->rowsInput.connectTo (source, true);
    readersMap[property] = reader;

    auto* editor = new ValueEditor();
    editor->valueInput.connectTo (reader->valueOutput, true);
    editor->enabledInput.connectTo (reader->editableOutput, true);
    return editor;
}

InfoSection::ValueEditor* InfoSection::addEditor (lube::Id property)
{
    auto* editor = own (makeEditor (rowsPort, property, readers));

    auto writer = makeWriter (rowsPort, property);
    writer->valueInput.connectTo (editor->editedValuePort, true);
    writer->enabledInput.setValue (true);
    writers[property] = writer;
    directEditors.push_back (editor);
    return editor;
}

BatchValuePortEditor* InfoSection::makeBatchEditor (stuff::RowsPort& source, lube::Id property, std::map<lube::Id, core::Ref<pipes::Filter>>& readersMap)
{
    auto* editor = makeEditor (source, property, readersMap);
    auto* batch = new BatchValuePortEditor (editor);
    batch->modifiedInput.connectTo (editor->modifiedPort, true);
    batch->getProperties().set (columnProperty, columnNameOf (property));

    auto writer = makeWriter (source, property);
    writer->valueInput.connectTo (editor->editedValuePort, true);
    writer->enabledInput.connectTo (batch->applyPort, true);
    writers[property] = writer;
    batchWriters[batch] = writer;
    return batch;
}

BatchValuePortEditor* InfoSection::addBatchEditor (lube::Id property)
{
    return own (makeBatchEditor (rowsPort, property, readers));
}

BatchValuePortViewer* InfoSection::addBatchViewer (lube::Id property, const juce::String& pluralText, const juce::String& emptyText)
{
    auto extractor = makeExtractor (rowsPort, property, true, true, true);
    readers[property] = extractor;

    auto* viewer = own (new BatchValuePortViewer (pluralText, emptyText));
    viewer->valuesInput.connectTo (extractor->valuesOutput, true);
    return viewer;
}

ValuesPortRepresentativesViewer* InfoSection::addRepresentativesViewer (lube::Id property, int number)
{
    auto extractor = makeExtractor (rowsPort, property, true, true, false);
    readers[property] = extractor;

    auto* viewer = own (new ValuesPortRepresentativesViewer (number));
    setReadOnly (*viewer, true);
    viewer->valuesInput.connectTo (extractor->valuesOutput, true);
    return viewer;
}

BatchValuePortEditor* InfoSection::addBatchRepresentativesEditor (lube::Id property, int number)
{
    auto extractor = makeExtractor (rowsPort, property, true, true, false);
    readers[property] = extractor;

    auto* viewer = new ValuesPortRepresentativesViewer (number);
    setReadOnly (*viewer, false);
    viewer->valuesInput.connectTo (extractor->valuesOutput, true);

    auto* batch = own (new BatchValuePortEditor (viewer));
    batch->modifiedInput.connectTo (viewer->modifiedInput, true);

    auto writer = makeWriter (rowsPort, property);
    writer->valueInput.connectTo (viewer->valueInput, true);
    writer->enabledInput.connectTo (batch->applyPort, true);
    writers[property] = writer;
    batchWriters[batch] = writer;
    return batch;
}

BatchValuePortEditor* InfoSection::makeBatchArtworkEditor (stuff::RowsPort& source, std::map<lube::Id, core::Ref<pipes::Filter>>& readersMap)
{
    const lube::Id artwork (27);

    // The extractor stays off, so the editor starts empty: it proposes one new artwork for
    // every row rather than showing theirs.
    auto extractor = makeExtractor (source, artwork, false, false, false);
    readersMap[artwork] = extractor;

    auto* editor = new BatchArtworkEditor();
    editor->editableInput.setValue (true);
    editor->valuesInput.connectTo (extractor->valuesOutput, true);

    auto* batch = new BatchValuePortEditor (editor);
    batch->modifiedInput.connectTo (editor->modifiedInput, true);

    auto writer = makeWriter (source, artwork);
    writer->valueInput.connectTo (editor->valueInput, true);
    writer->enabledInput.connectTo (batch->applyPort, true);
    writers[artwork] = writer;
    batchWriters[batch] = writer;
    return batch;
}

BatchValuePortEditor* InfoSection::addBatchArtworkEditor()
{
    return own (makeBatchArtworkEditor (rowsPort, readers));
}

} // namespace vmod
