#pragma once

#include "core/Ref.h"
#include "pipes/ConnectionPortBase.h"
#include "pipes/PortText.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace pipes
{

/** A port holding a value of type T: the family of every value port (bools, numbers, texts,
    selections, addresses, values of the object model). A module declares a port of its own
    value class in one line, giving it a text form through PortText<T> if it has one:

        using UriPort = pipes::ConnectionPort<stuff::Uri>;

    T must be default-constructible and copyable. Setting a value always notifies, also when
    it equals the old one. */
template <class T>
class ConnectionPort : public ConnectionPortBase
{
public:
    using ValueType = T;

    ConnectionPort() = default;

    /** Brings the port up to date, then answers the value. */
    const T& getValue()
    {
        update();
        return value;
    }

    /** Stores the value and notifies, whether or not it changed. */
    void setValue (T newValue)
    {
        value = std::move (newValue);
        notifyChanged();
    }

    void copyValueFrom (ConnectionPortBase& other) override
    {
        if (auto* port = dynamic_cast<ConnectionPort*> (&other))
        {
            port->update();
            value = port->value;
            notifyChanged();
        }
    }

    bool getValueAsString (juce::String& text) override
    {
        update();
        return PortText<T>::write (value, text);
    }

    bool setValueAsString (const juce::String& text, bool notify) override
    {
        T parsed {};

        if (! PortText<T>::read (text, parsed))
            return false;

        value = std::move (parsed);

        if (notify)
            notifyChanged();

        return true;
    }

    /** A free-standing port has nothing to pull; it only becomes clean. */
    void update() override { setDirty (false); }

protected:
    T value {};

    /** The value before the current one, for ports built on this family that need it; the
        operations here read and write the current value only. */
    T previousValue {};
};

/** A port holding a shared reference, R being a core::Ref of the object class. A module
    declares one in a line:

        using NodePort = pipes::RefConnectionPort<core::Ref<stuff::Node>>;

    Reference ports have no text form. An input over one drops its object when it loses its
    source, so a disconnected view keeps nothing alive. */
template <class R>
class RefConnectionPort : public ConnectionPortBase
{
public:
    using RefType = R;
    using ObjectType = typename R::ElementType;

    static constexpr bool dropsValueOnDisconnect = true;

    RefConnectionPort() = default;

    /** Brings the port up to date, then answers a new reference (null when empty). */
    R getValue()
    {
        update();
        return value;
    }

    /** Brings the port up to date, then answers the object without taking a reference; it
        stays alive while the port holds it. */
    ObjectType* getPointer()
    {
        update();
        return value.get();
    }

    /** Takes a reference on the new object before releasing the old one, then notifies. */
    void setValue (const R& newValue)
    {
        value = newValue;
        notifyChanged();
    }

    void copyValueFrom (ConnectionPortBase& other) override
    {
        if (auto* port = dynamic_cast<RefConnectionPort*> (&other))
        {
            port->update();
            value = port->value;
            notifyChanged();
        }
    }

    bool getValueAsString (juce::String&) override { return false; }
    bool setValueAsString (const juce::String&, bool) override { return false; }

    void update() override { setDirty (false); }

    void reset() override { value = nullptr; }

protected:
    R value;
};

/** A port holding a list of elements. Its text form is "[" + the elements' texts joined by
    ", " + "]"; reading needs both brackets. The element texts come from PortText<E> unless a
    subclass overrides the two element operations. */
template <class E>
class ConnectionArrayPort : public ConnectionPortBase
{
public:
    using ElementType = E;
    using ValueType = std::vector<E>;

    ConnectionArrayPort() = default;

    const ValueType& getValue()
    {
        update();
        return value;
    }

    void setValue (ValueType newValue)
    {
        value = std::move (newValue);
        notifyChanged();
    }

    /** Brings the port up to date and writes one element's text; false when the index is out
        of range or the element has no text form. */
    virtual bool getElementAsString (std::size_t index, juce::String& text)
    {
        update();
        return index < value.size() && PortText<E>::write (value[index], text);
    }

    /** Reads one element from its text; false, with the element untouched, when it cannot. */
    virtual bool elementFromString (const juce::String& text, E& element) const
    {
        return PortText<E>::read (text, element);
    }

    void copyValueFrom (ConnectionPortBase& other) override
    {
        if (auto* port = dynamic_cast<ConnectionArrayPort*> (&other))
        {
            port->update();
            value = port->value;
            notifyChanged();
        }
    }

    bool getValueAsString (juce::String& text) override
    {
        update();

        juce::StringArray parts;

        for (std::size_t i = 0; i < value.size(); ++i)
        {
            juce::String element;

            if (! getElementAsString (i, element))
                return false;

            // A backslash before each backslash and comma, so that an element holding ", "
            // reads back whole.
            parts.add (element.replace ("\\", "\\\\").replace (",", "\\,"));
        }

        // A lone empty element must not read back as the empty list.
        if (parts.size() == 1 && parts[0].isEmpty())
        {
            text = "[\\]";
            return true;
        }

        text = "[" + parts.joinIntoString (", ") + "]";
        return true;
    }

    /** Reads "[a, b, c]" (the brackets may be left out); "[]" and "" are the empty list, "[\]"
        the list of one empty element. Elements are separated by ", "; a backslash makes the
        backslash or comma after it part of the element, and any other backslash stays as it is,
        so that texts written before the escapes read as they did. */
    bool setValueAsString (const juce::String& text, bool notify) override
    {
        auto inner = text.trim();

        // Only a bracketed list is a list: "a, b" is no text of this port.
        if (! (inner.startsWithChar ('[') && inner.endsWithChar (']')))
            return false;

        inner = inner.substring (1, inner.length() - 1);

        ValueType parsed;
        juce::StringArray elements;

        if (inner == "\\")
        {
            elements.add ({});
        }
        else if (inner.isNotEmpty())
        {
            juce::String current;

            for (int i = 0; i < inner.length(); ++i)
            {
                const auto c = inner[i];
                const auto next = inner[i + 1];

                if (c == '\\' && (next == '\\' || next == ','))
                {
                    current << juce::String::charToString (next);
                    ++i;
                }
                else if (c == ',' && next == ' ')
                {
                    elements.add (current);
                    current.clear();
                    ++i;
                }
                else
                {
                    current << juce::String::charToString (c);
                }
            }

            elements.add (current);
        }

        for (const auto& elementText : elements)
        {
            E element {};

            if (! elementFromString (elementText, element))
                return false;

            parsed.push_back (std::move (element));
        }

        value = std::move (parsed);

        if (notify)
            notifyChanged();

        return true;
    }

    void update() override { setDirty (false); }

protected:
    ValueType value;
};

} // namespace pipes
