#include "stuff/ColumnNavigationBrowser.h"

#include "stuff/RepositoryLookAndFeel.h"

#include "lube/IdRegistry.h"
#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"

#include <algorithm>
#include <cmath>

namespace stuff
{

namespace
{
lube::Id idOfName (const juce::String& name)
{
    auto* registry = lube::IdRegistry::getInstance();
    return registry != nullptr ? registry->getId (name) : lube::Id();
}

juce::String nameOfId (lube::Id id)
{
    auto* registry = lube::IdRegistry::getInstance();
    return registry != nullptr ? registry->getName (id) : juce::String();
}

NavigatorColumn* navigatorColumn (lube::ColumnsView& view, lube::Id id)
{
    const auto index = view.indexOfColumn (id);
    if (index < 0)
        return nullptr;

    return dynamic_cast<NavigatorColumn*> (view.getColumns()[static_cast<std::size_t> (index)]);
}

int menuIdOf (lube::Id id)
{
    return static_cast<int> (static_cast<std::uint32_t> (id.getValue() & 0xFFFFFFFFu));
}

lube::Id idOfMenuItem (const lube::ColumnsView& view, int itemId)
{
    for (const auto id : view.getColumnIds())
        if (menuIdOf (id) == itemId)
            return id;

    return {};
}
} // namespace

//==============================================================================
ColumnNavigationHeader::ColumnNavigationHeader (ColumnNavigationBrowser& owner)
    : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this)), browser (&owner)
{
    valuesPort.setValue ({});
    selectionPort.setValue ({});
    propertyPort.setValue ({});
    titlePort.setValue ({});

    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &valuesPort, &selectionPort, &propertyPort })
        addPort (*port);
}

ColumnNavigationHeader::~ColumnNavigationHeader()
{
    for (auto* port : std::initializer_list<pipes::ConnectionPortBase*> { &valuesPort, &selectionPort, &propertyPort })
        removePort (*port);
}

void ColumnNavigationHeader::setTitle (const juce::String& text)
{
    if (text == titlePort.getValue())
        return;

    titlePort.setValue (text);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ColumnNavigationHeader::updateTitle()
{
    const auto selection = selectionPort.getValue();
    selectedValueDefined = false;
    selectedValue = lube::Value();

    const auto view = columnsPort.getValue();
    if (view == nullptr)
        return;

    auto* column = navigatorColumn (*view, idOfName (propertyPort.getValue()));
    if (column == nullptr)
        return;

    juce::String title;

    if (selection.isEmpty())
    {
        title = juce::translate (column->allLabel) + " (" + juce::String (valuesPort.getValue().size()) + ")";
    }
    else if (selection.size() == 1)
    {
        const auto& values = valuesPort.getValue();
        const auto row = selection[0];

        if (row >= 0 && row < values.size())
        {
            selectedValue = values.get (row);
            selectedValueDefined = true;
        }

        title = juce::translate (column->getLabel()) + juce::translate (":") + " ";
    }
    else
    {
        title = juce::translate (column->multipleLabel) + " (" + juce::String (selection.size()) + ")";
    }

    setTitle (title);
    repaint();
}

void ColumnNavigationHeader::paint (juce::Graphics& g)
{
    if (! selectedValueDefined)
        return;

    auto& look = getLookAndFeel();
    lube::Style style;
    style.setLookAndFeel (&look);
    style.setFont (juce::Font (0.5f * static_cast<float> (getHeight()), juce::Font::bold));
    if (look.isColourSpecified (0x20100101))
        style.setColour (look.findColour (0x20100101));

    const auto c = style.getFont().getStringWidth (titlePort.getValue());
    lube::paintValueText (selectedValue, g,
                          { c + 4, 4, std::max (0, getWidth() - c - 8), std::max (0, getHeight() - 8) }, style);
}

void ColumnNavigationHeader::showVisiblePropertiesMenu()
{
    const auto view = columnsPort.getValue();
    if (view == nullptr)
        return;

    auto ids = view->getColumnIds();
    std::stable_sort (ids.begin(), ids.end(), [&view] (lube::Id a, lube::Id b) { return view->compareColumnLabels (a, b) < 0; });

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::translate ("Visible Properties"));

    for (const auto id : ids)
    {
        auto* column = navigatorColumn (*view, id);
        const auto visible = column != nullptr && column->visible;
        const auto label = view->getColumns()[static_cast<std::size_t> (view->indexOfColumn (id))]->getLabel();
        menu.addItem (menuIdOf (id), juce::translate (label), ! visible, visible);
    }

    menu.addSeparator();
    menu.addItem (ColumnNavigationBrowser::defaultItemId, juce::translate ("Default"));

    const auto choice = browser->runMenu (menu);

    if (choice == ColumnNavigationBrowser::defaultItemId)
    {
        browser->notifyResetRequested (view.get());
        return;
    }

    const auto chosen = idOfMenuItem (*view, choice);
    if (choice == 0 || ! chosen.isValid())
        return;

    if (auto* current = navigatorColumn (*view, idOfName (propertyPort.getValue())))
        current->visible = false;
    if (auto* replacement = navigatorColumn (*view, chosen))
        replacement->visible = true;

    view->moveColumn (chosen, browser->indexOfHeader (this));
    browser->notifyChanged (view.get());
    propertyPort.setValue (nameOfId (chosen));
}

void ColumnNavigationHeader::mouseDown (const juce::MouseEvent& e) { browser->headerMouseDown (this, e); }
void ColumnNavigationHeader::mouseDrag (const juce::MouseEvent& e) { browser->headerMouseDrag (this, e); }
void ColumnNavigationHeader::mouseUp (const juce::MouseEvent& e) { browser->headerMouseUp (this, e); }
void ColumnNavigationHeader::mouseMove (const juce::MouseEvent& e) { browser->headerMouseMove (this, e); }
void ColumnNavigationHeader::mouseEnter (const juce::MouseEvent& e) { browser->headerMouseEnter (this, e); }
void ColumnNavigationHeader::mouseExit (const juce::MouseEvent& e) { browser->headerMouseExit (this, e); }

//==============================================================================
DragOverlayComp::DragOverlayComp (juce::Image snapshot) : image (std::move (snapshot))
{
    if (image.isValid())
        image.multiplyAllAlphas (0.8f);

    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);
}

void DragOverlayComp::paint (juce::Graphics& g)
{
    g.drawImageAt (image, 0, 0);
}

//==============================================================================
ColumnNavigationBrowser::ColumnNavigationBrowser() : pipes::ComponentPortHolder (static_cast<juce::Component&> (*this))
{
    listsLayout.setSpacing (1, 1);
    headersLayout.setSpacing (1, 1);
    addPort (columnsPort);
}

ColumnNavigationBrowser::~ColumnNavigationBrowser()
{
    removePort (columnsPort);
    dragOverlay.reset();
    clear();
}

int ColumnNavigationBrowser::indexOfHeader (const ColumnNavigationHeader* header) const
{
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (headers[i].get() == header)
            return static_cast<int> (i);

    return -1;
}

int ColumnNavigationBrowser::runMenu (juce::PopupMenu& menu)
{
    if (menuRunner != nullptr)
        return menuRunner (menu);

    return menu.showMenu (juce::PopupMenu::Options().withMousePosition());
}

void ColumnNavigationBrowser::portsChanged()
{
    if (hasChanged (&columnsPort))
        setPipeline (pipeline);
}

void ColumnNavigationBrowser::clear()
{
    listsLayout.clear();
    headersLayout.clear();
    hoveredHeader = nullptr;
    lists.clear();
    models.clear();
    headers.clear();
}

void ColumnNavigationBrowser::setPipeline (ColumnNavigationPipeline* newPipeline)
{
    pipeline = newPipeline;
    clear();

    if (pipeline != nullptr)
    {
        if (const auto view = columnsPort.getValue(); view != nullptr)
            pipeline->setVisibleColumns (*view);
        else
            pipeline->setColumns (*core::Ref<lube::ColumnsView> (new lube::ColumnsView()));

        const auto n = pipeline->getNumStages();

        for (int i = 0; i < n; ++i)
        {
            auto* extractor = pipeline->getExtractor (i);
            auto* selection = pipeline->getSelectionFilter (i);
            auto* columnFilter = pipeline->getColumnFilter (i);
            const auto name = columnFilter->columnInput.getValue();

            auto header = std::make_unique<ColumnNavigationHeader> (*this);
            header->columnsPort.connectTo (columnsPort, true);
            header->propertyPort.setValue (name);
            extractor->columnInput.connectTo (header->propertyPort, true);
            columnFilter->columnInput.connectTo (header->propertyPort, true);

            auto model = std::make_unique<lube::ValuesListBoxModel>();
            auto list = std::make_unique<VerticalValueSelector> (*model, false);
            list->rowHeightPort.setValue (rowHeight);

            list->valuesPort.connectTo (extractor->valuesOutput, true);
            list->textPort.connectTo (header->titlePort, true);
            header->valuesPort.connectTo (list->valuesPort, true);
            header->selectionPort.connectTo (list->selectionPort, true);

            selection->selectionInput.connectTo (list->selectedRowsPort, true);
            selection->clickedRowInput.connectTo (list->lastSelectedRowPort, true);
            list->selectionPort.connectTo (selection->selectionOutput, true);

            addAndMakeVisible (*header);
            addAndMakeVisible (*list);
            headers.push_back (std::move (header));
            models.push_back (std::move (model));
            lists.push_back (std::move (list));
        }
    }

    relayout();
}

void ColumnNavigationBrowser::setRowHeight (int height)
{
    if (pipeline == nullptr || height == rowHeight)
        return;

    rowHeight = height;
    for (auto& list : lists)
        list->rowHeightPort.setValue (rowHeight);
}

void ColumnNavigationBrowser::relayout()
{
    listsLayout.clear();
    headersLayout.clear();

    for (std::size_t i = 0; i < headers.size(); ++i)
    {
        headersLayout.addItem (headers[i].get(), -1);
        listsLayout.addItem (lists[i].get(), -1);
    }

    resized();
}

void ColumnNavigationBrowser::resized()
{
    headersLayout.layout ({ 0, 0, getWidth(), headerHeight });
    listsLayout.layout ({ 0, headerHeight, getWidth(), std::max (0, getHeight() - headerHeight) });
    repaint();
}

void ColumnNavigationBrowser::paint (juce::Graphics& g)
{
    std::vector<juce::Rectangle<int>> rectangles;
    for (auto& header : headers)
        rectangles.push_back (header->getBounds().withWidth (header->getWidth() + 1));

    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
        look->drawNavigationHeaderBackground (g, getWidth(), headerHeight, rectangles);

    for (std::size_t i = 0; i < headers.size(); ++i)
    {
        auto* header = headers[i].get();
        const auto bounds = header->getBounds();
        const auto w = bounds.getWidth();
        const auto h = bounds.getHeight();
        const auto hovered = header == hoveredHeader;

        {
            juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (bounds.getX(), 0);
            g.reduceClipRegion (0, 0, w + 1, h);

            if (headerButtonDown && isDragging() && dragSource == static_cast<int> (i))
            {
                const auto y0 = static_cast<float> ((h - 12) / 2 + 6);
                g.setColour (juce::Colours::black);
                g.drawArrow ({ static_cast<float> (w - 16), y0, static_cast<float> (w - 25), y0 }, 2.0f, 9.0f, 7.0f);
                g.drawArrow ({ static_cast<float> (w - 14), y0, static_cast<float> (w - 5), y0 }, 2.0f, 9.0f, 7.0f);
            }
            else if (lists[i]->getListBox().getNumSelectedRows() > 0)
            {
                // The mark's strokes, stretched over the 12 x 12 square, run corner to corner.
                const juce::Rectangle<float> square (static_cast<float> (w - 17), static_cast<float> ((h - 12) / 2), 12.0f, 12.0f);
                juce::Path stroked;
                stroked.addLineSegment ({ square.getTopLeft(), square.getBottomRight() }, 1.5f);
                stroked.addLineSegment ({ square.getBottomLeft(), square.getTopRight() }, 1.5f);
                g.setColour (hovered ? juce::Colours::black : juce::Colour (0xFFD3D3D3));
                g.fillPath (stroked);
            }

            getLookAndFeel().drawTableHeaderColumn (g, paintingHeader, header->titlePort.getValue(), static_cast<int> (i) + 1,
                                                    w + 1, h, hovered, hovered && headerButtonDown, 0);
        }

        const auto listBounds = lists[i]->getBounds();
        g.setColour (getLookAndFeel().isColourSpecified (0x20300200) ? findColour (0x20300200) : juce::Colours::grey);
        g.drawVerticalLine (listBounds.getRight(), static_cast<float> (listBounds.getY()), static_cast<float> (listBounds.getBottom()));
    }
}

//==============================================================================
void ColumnNavigationBrowser::headerMouseMove (ColumnNavigationHeader* header, const juce::MouseEvent&)
{
    if (header != hoveredHeader)
    {
        hoveredHeader = header;
        repaint();
    }
}

void ColumnNavigationBrowser::headerMouseEnter (ColumnNavigationHeader* header, const juce::MouseEvent& e)
{
    headerMouseMove (header, e);
}

void ColumnNavigationBrowser::headerMouseExit (ColumnNavigationHeader*, const juce::MouseEvent&)
{
    if (hoveredHeader != nullptr)
    {
        hoveredHeader = nullptr;
        repaint();
    }
}

void ColumnNavigationBrowser::headerMouseDown (ColumnNavigationHeader*, const juce::MouseEvent& e)
{
    repaint();
    headerButtonDown = true;
    dragSource = -1;
    dragTarget = -1;
    mouseDownX = e.x;
}

void ColumnNavigationBrowser::startDrag (ColumnNavigationHeader* header)
{
    if (isDragging())
        return;

    dragSource = dragTarget = indexOfHeader (header);
    if (dragSource < 0)
        return;

    auto snapshot = createComponentSnapshot (header->getBounds(), false);
    dragOverlay = std::make_unique<DragOverlayComp> (std::move (snapshot));
    addAndMakeVisible (*dragOverlay);
    dragOverlay->setBounds (header->getBounds());
}

void ColumnNavigationBrowser::headerMouseDrag (ColumnNavigationHeader* header, const juce::MouseEvent& e)
{
    if (! isDragging() && e.mouseWasDraggedSinceMouseDown() && ! e.mods.isRightButtonDown())
    {
        dragOverlay.reset();
        startDrag (header);
    }

    if (e.y < -50 || e.y >= getHeight() + 50)
    {
        endDrag (dragSource);
        return;
    }

    if (! isDragging() || dragOverlay == nullptr)
        return;

    dragOverlay->setVisible (true);
    const auto x = juce::jlimit (0, std::max (getWidth() - dragOverlay->getWidth(), 0), header->getX() + e.x - mouseDownX);
    dragOverlay->setBounds (x, 0, dragOverlay->getWidth(), getHeight());

    const auto count = getNumColumns();

    for (int step = 0; step < count; ++step)
    {
        auto d = dragTarget;
        const auto left = dragOverlay->getX();
        const auto right = dragOverlay->getRight();

        if (d > 0 && std::abs (left - headersLayout.getItemBounds (d - 1).getX()) < std::abs (right - headersLayout.getItemBounds (d).getRight()))
            --d;
        else if (d < count - 1 && std::abs (left - headersLayout.getItemBounds (d).getX()) > std::abs (right - headersLayout.getItemBounds (d + 1).getRight()))
            ++d;

        if (d == dragTarget)
            break;

        dragTarget = d;
        auto* dragged = headers[static_cast<std::size_t> (dragSource)].get();
        auto* draggedList = lists[static_cast<std::size_t> (dragSource)].get();
        headersLayout.removeComponent (dragged);
        listsLayout.removeComponent (draggedList);
        headersLayout.insertFlexibleItem (dragged, d);
        listsLayout.insertFlexibleItem (draggedList, d);
        resized();
    }
}

void ColumnNavigationBrowser::endDrag (int target)
{
    if (target == dragSource || pipeline == nullptr || dragSource < 0 || target < 0)
        return;

    const auto source = dragSource;
    pipeline->moveColumn (source, target);

    auto move = [source, target] (auto& vector)
    {
        auto entry = std::move (vector[static_cast<std::size_t> (source)]);
        vector.erase (vector.begin() + source);
        vector.insert (vector.begin() + target, std::move (entry));
    };

    move (lists);
    move (headers);
    move (models);
    dragSource = dragTarget = -1;

    if (const auto view = columnsPort.getValue(); view != nullptr)
    {
        for (std::size_t i = 0; i < headers.size(); ++i)
            view->moveColumn (idOfName (headers[i]->propertyPort.getValue()), static_cast<int> (i));

        notifyChanged (view.get());
    }

    relayout();
}

void ColumnNavigationBrowser::headerMouseUp (ColumnNavigationHeader* header, const juce::MouseEvent& e)
{
    headerButtonDown = false;

    if (! e.mouseWasDraggedSinceMouseDown())
    {
        if (e.mods.isRightButtonDown())
            header->showVisiblePropertiesMenu();
        else if (const auto index = indexOfHeader (header); index >= 0)
            lists[static_cast<std::size_t> (index)]->deselectAll();
    }
    else
    {
        headerMouseDrag (header, e);
        endDrag (dragTarget);
    }

    dragSource = dragTarget = -1;

    if (hoveredHeader != header)
    {
        hoveredHeader = header;
        repaint();
    }

    dragOverlay.reset();
}

} // namespace stuff
