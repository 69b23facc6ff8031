#include "core/OutsideImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace core
{

namespace
{
//==============================================================================
struct PngReader
{
    const png_byte* data;
    std::size_t size;
    std::size_t position = 0;
};

void readPng (png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<PngReader*> (png_get_io_ptr (png));

    if (length > reader->size - reader->position)
        png_error (png, "cut short");

    std::memcpy (out, reader->data + reader->position, length);
    reader->position += length;
}

void pngFailed (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void pngWarned (png_structp, png_const_charp) {}

juce::Image decodePng (const void* data, std::size_t size, const ImageLimits& limits)
{
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);

    if (png == nullptr)
        return {};

    png_infop info = png_create_info_struct (png);

    if (info == nullptr)
    {
        png_destroy_read_struct (&png, nullptr, nullptr);
        return {};
    }

    PngReader reader { static_cast<const png_byte*> (data), size };

    // Everything that outlives a failure is made before the jump point and released after it.
    juce::Image image;
    std::vector<png_bytep> rows;
    std::vector<png_byte> pixels;

    if (setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_read_struct (&png, &info, nullptr);
        return {};
    }

    png_set_user_limits (png, (png_uint_32) limits.maximumSide, (png_uint_32) limits.maximumSide);
    png_set_chunk_malloc_max (png, limits.maximumBytes);
    png_set_read_fn (png, &reader, readPng);
    png_read_info (png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    if (width == 0 || height == 0 || width > (png_uint_32) limits.maximumSide || height > (png_uint_32) limits.maximumSide)
        png_error (png, "size");

    png_set_strip_16 (png);
    png_set_packing (png);

    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb (png);

    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8 (png);

        png_set_gray_to_rgb (png);
    }

    if (png_get_valid (png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha (png);

    png_set_filler (png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);

    if (png_get_rowbytes (png, info) != (png_size_t) width * 4)
        png_error (png, "layout");

    pixels.resize ((std::size_t) width * height * 4);
    rows.resize (height);

    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + (std::size_t) y * width * 4;

    png_read_image (png, rows.data());
    png_destroy_read_struct (&png, &info, nullptr);

    image = juce::Image (juce::Image::ARGB, (int) width, (int) height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < (int) height; ++y)
    {
        const auto* source = rows[(std::size_t) y];

        for (int x = 0; x < (int) width; ++x, source += 4)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y));
            pixel->setARGB (source[3], source[0], source[1], source[2]);
            pixel->premultiply();
        }
    }

    return image;
}

//==============================================================================
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
}

void jpegMessage (j_common_ptr, int) {}
void jpegOutput (j_common_ptr) {}

juce::Image decodeJpeg (const void* data, std::size_t size, const ImageLimits& limits)
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegOutput;

    std::vector<unsigned char> pixels;
    juce::Image image;

    if (setjmp (errors.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    jpeg_create_decompress (&info);
    info.mem->max_memory_to_use = (long) limits.maximumBytes * 4;
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) size);

    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    if (info.image_width == 0 || info.image_height == 0 || info.image_width > (JDIMENSION) limits.maximumSide
        || info.image_height > (JDIMENSION) limits.maximumSide)
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);

    if (info.output_components != 3)
    {
        jpeg_destroy_decompress (&info);
        return {};
    }

    const auto width = (std::size_t) info.output_width;
    const auto height = (std::size_t) info.output_height;
    pixels.resize (width * height * 3);

    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + (std::size_t) info.output_scanline * width * 3;
        jpeg_read_scanlines (&info, &row, 1);
    }

    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);

    image = juce::Image (juce::Image::RGB, (int) width, (int) height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < (int) height; ++y)
    {
        const auto* source = pixels.data() + (std::size_t) y * width * 3;

        for (int x = 0; x < (int) width; ++x, source += 3)
            bitmap.setPixelColour (x, y, juce::Colour (source[0], source[1], source[2]));
    }

    return image;
}
} // namespace

juce::Image decodeOutsideImage (const void* data, std::size_t size, const ImageLimits& limits)
{
    if (data == nullptr || size < 8 || size > limits.maximumBytes)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (png_sig_cmp (bytes, 0, 8) == 0)
        return decodePng (data, size, limits);

    if (bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return decodeJpeg (data, size, limits);

    return {};
}

} // namespace core
