#pragma once

#include "control/Controller.h"
#include "core/Notifier.h"

#include <vector>

namespace control
{

class ControllerListBase;

class ControllerListBaseListener
{
public:
    virtual ~ControllerListBaseListener() = default;
    virtual void controllerListChanged() = 0;
};

class ControllerListBase : public core::Notifier<ControllerListBase, ControllerListBaseListener>
{
public:
    ~ControllerListBase() override = default;

protected:
    void notifyChanged();
};

/** An ordered list of controllers with ids unique among the visible ones; hidden controllers
    follow the visible ones in index order. Message thread only. */
class ControllerList : public ControllerListBase
{
public:
    ~ControllerList() override = default;

    virtual int indexOf (const Controller* controller) const;
    virtual Controller* getController (int index) const;
    virtual Controller* findById (std::uint32_t id) const;
    virtual int getNumControllers (bool includeHidden) const;

    /** Gives the controller an id no visible one has (saving it at once when asked and the id
        changed), then appends it, or with grouped, puts it before the first visible one of the
        same model or else the same manufacturer. */
    virtual void add (Controller* controller, bool hidden, bool saveIfIdChanged, bool grouped);
    virtual void remove (Controller* controller);
    virtual void clear();

    /** The id itself when no visible controller has it; otherwise one past the largest
        visible id, or, when that is already the largest 32-bit value, the first gap between
        neighbours in list order (else 0). */
    virtual std::uint32_t makeUniqueId (std::uint32_t id) const;

    /** Lets the user edit the controller's description in a modal window (with the given look
        and feel when not null). On OK the document takes the edits, saving them as it saves
        its other changes, and the listeners are told; true then. Cancel changes nothing. */
    virtual bool editInfo (Controller* controller, juce::LookAndFeel* lookAndFeel);

private:
    std::uint32_t nextFreeId() const;

    std::vector<core::Ref<Controller>> visible, hidden;
};

/** A controller document compiled into the program: UTF-8 text (static data, not copied). */
struct BuiltinDocumentText
{
    const void* data = nullptr;
    std::size_t size = 0;
};

/** The built-in keyboard documents the keyboard list starts with, in order; whoever holds them
    registers them before the list is first used. */
void setBuiltinKeyboardDocuments (std::vector<BuiltinDocumentText> documents);
const std::vector<BuiltinDocumentText>& getBuiltinKeyboardDocuments();

/** The program's keyboard controllers: the two built-in ones, then the user's. */
class KeyboardControllerList final : public ControllerList,
                                     public juce::DeletedAtShutdown
{
public:
    /** Created on first use; null after the shutdown deletion. */
    static KeyboardControllerList* getInstance();

    ~KeyboardControllerList() override;

private:
    KeyboardControllerList();
};

} // namespace control
