#include "control/ControllerList.h"

#include "control/ControllerFactory.h"
#include "control/ControllerInfoWindow.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace control
{

void ControllerListBase::notifyChanged()
{
    struct Changed final : core::Notification<ControllerListBase, ControllerListBaseListener>
    {
        void call (ControllerListBase*, ControllerListBaseListener* l) const override { l->controllerListChanged(); }
    };
    notify (this, Changed());
}

int ControllerList::indexOf (const Controller* controller) const
{
    auto find = [controller] (const std::vector<core::Ref<Controller>>& v)
    {
        auto it = std::find_if (v.begin(), v.end(), [controller] (auto& c) { return c.get() == controller; });
        return it == v.end() ? -1 : (int) (it - v.begin());
    };

    if (auto i = find (visible); i >= 0)
        return i;
    if (auto i = find (hidden); i >= 0)
        return (int) visible.size() + i;
    return -1;
}

Controller* ControllerList::getController (int index) const
{
    if (index < 0)
        return nullptr;
    if (index < (int) visible.size())
        return visible[(size_t) index].get();
    index -= (int) visible.size();
    return index < (int) hidden.size() ? hidden[(size_t) index].get() : nullptr;
}

Controller* ControllerList::findById (std::uint32_t id) const
{
    for (auto* v : { &visible, &hidden })
        for (auto& c : *v)
            if (c->getId() == id)
                return c.get();
    return nullptr;
}

int ControllerList::getNumControllers (bool includeHidden) const
{
    return (int) (visible.size() + (includeHidden ? hidden.size() : 0));
}

void ControllerList::add (Controller* controller, bool isHidden, bool saveIfIdChanged, bool grouped)
{
    if (controller == nullptr)
        return;

    auto& document = controller->getDocument();
    const auto id = document.getId();
    const auto newId = makeUniqueId (id);

    if (newId != id)
    {
        document.setId (newId);
        if (saveIfIdChanged && ! document.isReadOnly() && document.getFile() != juce::File())
            document.save (false, false);
    }

    if (isHidden)
    {
        hidden.emplace_back (controller);
    }
    else
    {
        auto position = visible.end();

        if (grouped)
        {
            const auto& info = document.getInfo();
            const auto model = info.getField (ControllerInfo::model).trim();
            const auto maker = info.getField (ControllerInfo::manufacturer).trim();
            auto field = [] (const core::Ref<Controller>& c, int index)
            { return c->getDocument().getInfo().getField (index).trim(); };

            position = std::find_if (visible.begin(), visible.end(), [&] (auto& c) { return field (c, ControllerInfo::model) == model; });
            if (position == visible.end() && info.getField (ControllerInfo::manufacturer).isNotEmpty())
                position = std::find_if (visible.begin(), visible.end(),
                                         [&] (auto& c) { return field (c, ControllerInfo::manufacturer) == maker; });
        }

        visible.emplace (position, controller);
    }

    notifyChanged();
}

void ControllerList::remove (Controller* controller)
{
    for (auto* v : { &visible, &hidden })
    {
        auto it = std::find_if (v->begin(), v->end(), [controller] (auto& c) { return c.get() == controller; });
        if (it != v->end())
        {
            core::Ref<Controller> keep (*it);
            v->erase (it);
            notifyChanged();
            return;
        }
    }
}

void ControllerList::clear()
{
    auto keep = std::move (visible);
    auto keepHidden = std::move (hidden);
    visible.clear();
    hidden.clear();
    notifyChanged();
}

std::uint32_t ControllerList::nextFreeId() const
{
    if (visible.empty())
        return 0;

    std::uint32_t largest = 0;
    for (auto& c : visible)
        largest = std::max (largest, c->getId());

    if (largest != std::numeric_limits<std::uint32_t>::max())
        return largest + 1;

    for (size_t i = 0; i + 1 < visible.size(); ++i)
    {
        const std::uint32_t next = visible[i]->getId() + 1u;
        if (next < visible[i + 1]->getId())
            return next;
    }
    return 0;
}

std::uint32_t ControllerList::makeUniqueId (std::uint32_t id) const
{
    for (auto& c : visible)
        if (c->getId() == id)
            return nextFreeId();
    return id;
}

bool ControllerList::editInfo (Controller* controller, juce::LookAndFeel* lookAndFeel)
{
    if (controller == nullptr)
        return false;

    // The modal loop runs messages: the controller may leave the list meanwhile.
    core::Ref<Controller> keep (controller);
    auto& document = controller->getDocument();

    ControllerInfoWindow window (document.getInfo());
    if (lookAndFeel != nullptr)
        window.setLookAndFeel (lookAndFeel);

    if (ControllerInfoWindow::run (window) != ControllerInfoWindow::okResult)
        return false;

    document.setInfo (window.getInfo());
    notifyChanged();
    return true;
}

//==============================================================================
namespace
{
std::vector<BuiltinDocumentText>& builtinKeyboardDocuments()
{
    static std::vector<BuiltinDocumentText> documents;
    return documents;
}

std::mutex keyboardListLock;
KeyboardControllerList* keyboardList = nullptr;
bool keyboardListDeleted = false;
} // namespace

void setBuiltinKeyboardDocuments (std::vector<BuiltinDocumentText> documents)
{
    builtinKeyboardDocuments() = std::move (documents);
}

const std::vector<BuiltinDocumentText>& getBuiltinKeyboardDocuments()
{
    return builtinKeyboardDocuments();
}

KeyboardControllerList* KeyboardControllerList::getInstance()
{
    std::lock_guard<std::mutex> lock (keyboardListLock);
    if (keyboardList == nullptr && ! keyboardListDeleted)
        keyboardList = new KeyboardControllerList();
    return keyboardList;
}

KeyboardControllerList::KeyboardControllerList()
{
    for (const auto& text : getBuiltinKeyboardDocuments())
        add (ControllerFactory::createBuiltinController (text.data, text.size).get(), false, true, false);

    if (auto* factory = ControllerFactory::getInstance())
        factory->loadControllers (ControllerFactory::keyboardKind, *this);
}

KeyboardControllerList::~KeyboardControllerList()
{
    std::lock_guard<std::mutex> lock (keyboardListLock);
    keyboardList = nullptr;
    keyboardListDeleted = true;
}

} // namespace control
