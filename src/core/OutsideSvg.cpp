#include "core/OutsideSvg.h"

#include "core/OutsideImage.h"
#include "core/OutsideXml.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace core
{

namespace
{
juce::String localName (const juce::String& name)
{
    return name.fromLastOccurrenceOf (":", false, false);
}

bool namesAnAddress (const juce::String& text)
{
    return text.containsIgnoreCase ("data:");
}

// A CSS escape may spell "data:" or "url(" in letters that no plain search finds.
bool escapes (const juce::String& text)
{
    return text.containsChar ('\\');
}

/** The picture of a `data:` address handed on as a PNG of our own; nothing when the address
    is no base-64 PNG or JPEG the checked decoder reads within the limits. */
std::optional<juce::String> reencodedPicture (const juce::String& address, const SvgLimits& limits)
{
    const auto trimmed = address.trim();

    if (! trimmed.startsWithIgnoreCase ("data:"))
        return std::nullopt;

    const auto header = trimmed.substring (5).upToFirstOccurrenceOf (",", false, false);

    if (! header.endsWithIgnoreCase (";base64") || header.length() == trimmed.length() - 5)
        return std::nullopt;

    const auto payload = trimmed.fromFirstOccurrenceOf (",", false, false).removeCharacters (" \t\r\n");
    juce::MemoryOutputStream bytes;

    if (! juce::Base64::convertFromBase64 (bytes, payload))
        return std::nullopt;

    const auto picture = decodeOutsideImage (bytes.getData(), bytes.getDataSize(),
                                             ImageLimits { limits.maximumBytes, limits.maximumSide });

    if (picture.isNull())
        return std::nullopt;

    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (picture, png))
        return std::nullopt;

    return "data:image/png;base64," + juce::Base64::toBase64 (png.getData(), png.getDataSize());
}

/** Takes out of the tree every address of an outside thing (see the header); iterative, so a
    deep document costs no stack. */
void keepToItself (juce::XmlElement& root, const SvgLimits& limits)
{
    std::vector<juce::XmlElement*> pending { &root };

    while (! pending.empty())
    {
        auto* element = pending.back();
        pending.pop_back();

        const auto tag = localName (element->getTagName());
        const bool picture = tag == "image" || tag == "feImage";

        for (int i = element->getNumAttributes(); --i >= 0;)
        {
            const auto name = element->getAttributeName (i);
            const auto value = element->getAttributeValue (i);

            if (picture && localName (name) == "href" && namesAnAddress (value))
            {
                if (const auto png = reencodedPicture (value, limits))
                {
                    element->setAttribute (name, *png);
                    continue;
                }
            }

            if (namesAnAddress (value) || escapes (value))
                element->removeAttribute (name);
        }

        const bool styleText = tag == "style";

        for (auto* child = element->getFirstChildElement(); child != nullptr;)
        {
            auto* next = child->getNextElement();

            if (child->isTextElement())
            {
                const auto text = child->getText();

                if (styleText && (namesAnAddress (text) || escapes (text)))
                    element->removeChildElement (child, true);
            }
            else
            {
                pending.push_back (child);
            }

            child = next;
        }
    }
}

// The reader lets no other control character through.
void writeEscaped (juce::MemoryOutputStream& out, const juce::String& text)
{
    out << text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;")
               .replace ("\t", "&#9;").replace ("\n", "&#10;").replace ("\r", "&#13;");
}

/** The tree as XML text on one line, its text kept as it is. JUCE's own single-line writing
    passes a null line ending to its stream once an element follows text, and is recursive. */
juce::String writeXml (const juce::XmlElement& root)
{
    juce::MemoryOutputStream out;
    // Each element on the stack has its start tag written; the child is the next to write.
    std::vector<std::pair<const juce::XmlElement*, const juce::XmlElement*>> open;

    const auto start = [&] (const juce::XmlElement& element) {
        out << '<' << element.getTagName();

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            out << ' ' << element.getAttributeName (i) << "=\"";
            writeEscaped (out, element.getAttributeValue (i));
            out << '"';
        }

        if (element.getFirstChildElement() == nullptr)
        {
            out << "/>";
            return;
        }

        out << '>';
        open.emplace_back (&element, element.getFirstChildElement());
    };

    start (root);

    while (! open.empty())
    {
        auto& [element, child] = open.back();

        if (child == nullptr)
        {
            out << "</" << element->getTagName() << '>';
            open.pop_back();
            continue;
        }

        const auto* current = child;
        child = child->getNextElement();

        if (current->isTextElement())
            writeEscaped (out, current->getText());
        else
            start (*current);
    }

    return out.toUTF8();
}

struct GObjectUnref
{
    void operator() (gpointer object) const noexcept { g_object_unref (object); }
};

/** The document's own size in CSS pixels: its width and height in absolute units, else its
    view box. */
std::optional<juce::Point<double>> intrinsicSize (RsvgHandle* handle)
{
    double width = 0, height = 0;

    if (! rsvg_handle_get_intrinsic_size_in_pixels (handle, &width, &height))
    {
        gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
        RsvgLength lengthWidth {}, lengthHeight {};
        RsvgRectangle viewBox {};
        rsvg_handle_get_intrinsic_dimensions (handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                              &viewBox);

        if (! hasViewBox)
            return std::nullopt;

        width = viewBox.width;
        height = viewBox.height;
    }

    if (! std::isfinite (width) || ! std::isfinite (height) || width <= 0 || height <= 0)
        return std::nullopt;

    return juce::Point<double> (width, height);
}

/** The picture's side for the document's, at the scale chosen; between one pixel and the limit. */
int pixelSide (double units, double scale, int maximumSide)
{
    return (int) std::clamp (std::round (units * scale), 1.0, (double) maximumSide);
}
} // namespace

juce::Image renderOutsideSvg (const juce::XmlElement& svg, const SvgLimits& limits)
{
    if (localName (svg.getTagName()) != "svg")
        return {};

    juce::XmlElement document (svg);
    keepToItself (document, limits);

    // Documents written for lenient readers often leave out the namespaces.
    if (! document.hasAttribute ("xmlns"))
        document.setAttribute ("xmlns", "http://www.w3.org/2000/svg");

    if (! document.hasAttribute ("xmlns:xlink"))
        document.setAttribute ("xmlns:xlink", "http://www.w3.org/1999/xlink");

    const auto text = writeXml (document);
    const auto* bytes = text.toRawUTF8();
    const auto length = text.getNumBytesAsUTF8();

    if (length > limits.maximumBytes)
        return {};

    // No base file: librsvg then opens and fetches nothing the document names.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle (
        rsvg_handle_new_from_data (reinterpret_cast<const guint8*> (bytes), length, &error));

    if (error != nullptr)
        g_error_free (error);

    if (handle == nullptr)
        return {};

    rsvg_handle_set_dpi (handle.get(), 96.0);
    const auto size = intrinsicSize (handle.get());

    if (! size)
        return {};

    const auto longer = std::max (size->x, size->y);
    auto scale = (double) limits.scale;

    if (longer * scale < limits.minimumSide)
        scale = limits.minimumSide / longer;

    if (longer * scale > limits.maximumSide)
        scale = limits.maximumSide / longer;

    const auto width = pixelSide (size->x, scale, limits.maximumSide);
    const auto height = pixelSide (size->y, scale, limits.maximumSide);

    // Cairo's ARGB32 is premultiplied 0xAARRGGBB in native order, as JUCE's ARGB is.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    bool drawn = false;
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        auto* surface = cairo_image_surface_create_for_data (pixels.data, CAIRO_FORMAT_ARGB32, width, height,
                                                             pixels.lineStride);

        if (cairo_surface_status (surface) == CAIRO_STATUS_SUCCESS)
        {
            auto* context = cairo_create (surface);
            const RsvgRectangle viewport { 0.0, 0.0, (double) width, (double) height };
            drawn = rsvg_handle_render_document (handle.get(), context, &viewport, &error) != FALSE;

            if (error != nullptr)
                g_error_free (error);

            drawn = drawn && cairo_status (context) == CAIRO_STATUS_SUCCESS;
            cairo_destroy (context);
            cairo_surface_flush (surface);
        }

        cairo_surface_destroy (surface);
    }

    if (! drawn)
        return {};

    return image;
}

juce::Image renderOutsideSvg (const void* data, std::size_t size, const SvgLimits& limits)
{
    if (data == nullptr || size == 0 || size > limits.maximumBytes)
        return {};

    XmlLimits xmlLimits;
    xmlLimits.maximumBytes = limits.maximumBytes;
    const auto reading = readXml (data, size, xmlLimits);
    return reading ? renderOutsideSvg (*reading.root, limits) : juce::Image();
}

} // namespace core
