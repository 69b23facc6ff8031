#include "support/FakeCaptureBackend.h"
#include "video_capture/FrameConverter.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace zindo::test
{
namespace
{

using video_capture::FrameConverter;
using video_capture::FrameFormat;
using video_capture::RawFrame;

RawFrame rawOf (const FakeFrame& frame)
{
    return { frame.format, frame.width, frame.height, frame.bytesPerLine, frame.bytes.data(),
             frame.bytesUsed != 0 ? frame.bytesUsed : frame.bytes.size() };
}

std::vector<std::uint8_t> converted (const FakeFrame& frame)
{
    FrameConverter converter;
    if (! converter.convert (rawOf (frame)))
        return {};
    return { converter.getPixels(), converter.getPixels() + converter.getStride() * converter.getHeight() };
}

/** The mean difference of the channels, and the share of channels more than 3 apart. */
std::pair<double, double> compare (const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    double total = 0;
    std::size_t beyond = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const int difference = std::abs ((int) a[i] - (int) b[i]);
        total += difference;
        beyond += difference > 3 ? 1 : 0;
    }
    return { total / (double) a.size(), (double) beyond / (double) a.size() };
}

class FrameConversion : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // A name of its own: the cases run side by side in processes of their own, and a name that
    // was free when one looked can be another's by the time it is made.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("frames-" + juce::Uuid().toString());
};

TEST_F (FrameConversion, TheThreeFormatsOfOnePictureGiveTheSameOpaqueBgraPicture)
{
    // ffmpeg's own BGRA picture of testsrc2 is the reference. Chroma is shared by two pixels
    // (by four in NV12) and MJPEG is lossy, so the colour edges differ; everywhere else the
    // channels agree within 3. A wrong matrix, range or byte order moves most of the picture.
    const auto reference = testsrc2Frame ("bgra", 320, 240, folder);
    const auto yuyv = converted (makeFakeFrame (FrameFormat::yuyv, 320, 240, folder));
    const auto nv12 = converted (makeFakeFrame (FrameFormat::nv12, 320, 240, folder));
    const auto mjpeg = converted (makeFakeFrame (FrameFormat::mjpeg, 320, 240, folder));
    ASSERT_EQ (reference.size(), 320u * 240u * 4u);
    ASSERT_EQ (yuyv.size(), reference.size());
    ASSERT_EQ (nv12.size(), yuyv.size());
    ASSERT_EQ (mjpeg.size(), yuyv.size());

    for (std::size_t i = 3; i < yuyv.size(); i += 4)
        ASSERT_EQ (yuyv[i], 255) << "alpha at " << i;

    for (const auto* picture : { &yuyv, &nv12, &mjpeg })
    {
        const auto [mean, beyond] = compare (reference, *picture);
        const auto* name = picture == &yuyv ? "YUYV" : picture == &nv12 ? "NV12" : "MJPEG";
        EXPECT_LT (mean, 1.5) << name;
        EXPECT_LT (beyond, 0.06) << name;
    }
}

TEST_F (FrameConversion, PaddedRowsConvertWithoutSkewAndOddStridesToo)
{
    const auto tight = converted (makeFakeFrame (FrameFormat::yuyv, 320, 240, folder));
    ASSERT_FALSE (tight.empty());

    for (const int stride : { 704, 641, 1024 })
    {
        const auto padded = makeFakeFrame (FrameFormat::yuyv, 320, 240, folder, stride);
        EXPECT_EQ (converted (padded), tight) << "stride " << stride;
    }

    const auto nv12Tight = converted (makeFakeFrame (FrameFormat::nv12, 320, 240, folder));
    EXPECT_EQ (converted (makeFakeFrame (FrameFormat::nv12, 320, 240, folder, 333)), nv12Tight);
}

TEST_F (FrameConversion, ShortUndecodableOrMisstatedFramesAreDropped)
{
    auto yuyv = makeFakeFrame (FrameFormat::yuyv, 320, 240, folder);
    auto nv12 = makeFakeFrame (FrameFormat::nv12, 320, 240, folder);
    auto mjpeg = makeFakeFrame (FrameFormat::mjpeg, 320, 240, folder);
    ASSERT_FALSE (mjpeg.bytes.empty());

    struct Case
    {
        const char* what;
        FakeFrame frame;
    };
    std::vector<Case> cases;
    const auto with = [] (FakeFrame frame, auto change) { change (frame); return frame; };
    cases.push_back ({ "YUYV one byte short", with (yuyv, [] (FakeFrame& f) { f.bytesUsed = f.bytes.size() - 1; }) });
    cases.push_back ({ "NV12 without its chroma rows", with (nv12, [] (FakeFrame& f) { f.bytesUsed = 320 * 240; }) });
    cases.push_back ({ "YUYV stride below two bytes a pixel", with (yuyv, [] (FakeFrame& f) { f.bytesPerLine = 639; }) });
    cases.push_back ({ "a stated size larger than the buffer", with (yuyv, [] (FakeFrame& f) { f.height = 480; }) });
    cases.push_back ({ "zero width", with (yuyv, [] (FakeFrame& f) { f.width = 0; }) });
    cases.push_back ({ "MJPEG cut in half", with (mjpeg, [] (FakeFrame& f) { f.bytes.resize (f.bytes.size() / 4); }) });
    cases.push_back ({ "MJPEG of another size than negotiated", with (mjpeg, [] (FakeFrame& f) { f.width = 640; f.height = 480; }) });
    cases.push_back ({ "MJPEG that is no JPEG", with (mjpeg, [] (FakeFrame& f) { std::fill (f.bytes.begin(), f.bytes.end(), 0x42); }) });

    FrameConverter converter;
    for (const auto& c : cases)
        EXPECT_FALSE (converter.convert (rawOf (c.frame))) << c.what;

    // The converter stays usable after what it dropped.
    EXPECT_TRUE (converter.convert (rawOf (mjpeg)));
    EXPECT_TRUE (converter.convert (rawOf (yuyv)));
}

TEST_F (FrameConversion, SmallFramesEndingAtTheLastByteOfTheirMappingConvertWhole)
{
    // A driver's buffer is a mapping of whole pages, and a frame may end on the last byte of
    // its last page: nothing may be read after it, and every row of a width no vector block
    // divides comes out whole. Each frame is one grey (Y 180, no colour) that ends right
    // before a page that cannot be read.
    const auto page = (std::size_t) sysconf (_SC_PAGESIZE);
    auto* mapping = (std::uint8_t*) mmap (nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE (mapping, MAP_FAILED);
    ASSERT_EQ (mprotect (mapping + page, page, PROT_NONE), 0);

    FrameConverter converter;

    for (const auto format : { FrameFormat::yuyv, FrameFormat::nv12 })
    {
        for (const int w : { 1, 2, 3, 5, 7, 13, 31 })
        {
            for (const int h : { 1, 3, 4 })
            {
                const int stride = format == FrameFormat::yuyv ? (w + 1) / 2 * 4 + 1 : w + (w & 1);
                const auto size = FrameConverter::requiredBytes (format, w, h, stride);
                ASSERT_GT (size, 0u);
                std::uint8_t* bytes = mapping + page - size;

                if (format == FrameFormat::yuyv)
                    for (std::size_t i = 0; i < size; ++i)
                        bytes[i] = i % (std::size_t) stride % 2 == 0 ? 180 : 128;
                else
                {
                    std::memset (bytes, 180, (std::size_t) stride * (std::size_t) h);
                    std::memset (bytes + (std::size_t) stride * (std::size_t) h, 128, size - (std::size_t) stride * (std::size_t) h);
                }

                const RawFrame frame { format, w, h, stride, bytes, size };
                ASSERT_TRUE (converter.convert (frame)) << w << " x " << h;
                ASSERT_EQ (converter.getStride(), w * 4);

                // The limited range's 180 is 190 in full range; the scaler's dither moves a
                // channel by one.
                const auto* pixels = converter.getPixels();

                for (int i = 0; i < w * h; ++i)
                {
                    const auto* pixel = pixels + i * 4;
                    ASSERT_TRUE (std::abs (pixel[0] - 190) <= 2 && std::abs (pixel[1] - 190) <= 2 && std::abs (pixel[2] - 190) <= 2
                                 && pixel[3] == 255)
                        << (format == FrameFormat::yuyv ? "YUYV " : "NV12 ") << w << " x " << h << ", pixel " << i << ": "
                        << (int) pixel[0] << " " << (int) pixel[1] << " " << (int) pixel[2] << " " << (int) pixel[3];
                }
            }
        }
    }

    munmap (mapping, 2 * page);
}

} // namespace
} // namespace zindo::test
