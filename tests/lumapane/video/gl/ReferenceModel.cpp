#include "ReferenceModel.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zindo::test::reference
{
namespace
{
constexpr float pi = 3.14159265f;

Colour operator+ (Colour x, Colour y) { return { x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a }; }
Colour operator- (Colour x, Colour y) { return { x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a }; }
Colour operator* (Colour x, Colour y) { return { x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a }; }
Colour operator* (Colour x, float k) { return { x.r * k, x.g * k, x.b * k, x.a * k }; }
Colour operator/ (Colour x, float k) { return { x.r / k, x.g / k, x.b / k, x.a / k }; }
Vec2 operator+ (Vec2 x, Vec2 y) { return { x.x + y.x, x.y + y.y }; }
Vec2 operator- (Vec2 x, Vec2 y) { return { x.x - y.x, x.y - y.y }; }
Vec2 operator* (Vec2 x, Vec2 y) { return { x.x * y.x, x.y * y.y }; }
Vec2 operator* (Vec2 x, float k) { return { x.x * k, x.y * k }; }
Vec2 operator/ (Vec2 x, Vec2 y) { return { x.x / y.x, x.y / y.y }; }

const Colour transparent {};
const Colour white { 1, 1, 1, 1 };
const Vec2 centre { 0.5f, 0.5f };

float mixf (float a, float b, float k) { return a + (b - a) * k; }
Colour mix (Colour a, Colour b, float k) { return a + (b - a) * k; }
Colour mix (Colour a, Colour b, Colour k) { return a + (b - a) * k; }
float clampf (float x, float lo, float hi) { return std::min (std::max (x, lo), hi); }
float fractf (float x) { return x - std::floor (x); }
float modf (float x, float y) { return x - y * std::floor (x / y); }
float length (Vec2 v) { return std::sqrt (v.x * v.x + v.y * v.y); }
float dot (Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float smoothstep (float a, float b, float x)
{
    const float s = clampf ((x - a) / (b - a), 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}
Vec2 rotate (Vec2 v, float angle)
{
    const float c = std::cos (angle), s = std::sin (angle);
    return { c * v.x - s * v.y, s * v.x + c * v.y };
}

Colour screen (Colour l, Colour r, float b)
{
    const float wl = std::min (1.0f, std::sqrt (std::max (0.0f, 2.0f - 2.0f * b)));
    const float wr = std::min (1.0f, std::sqrt (std::max (0.0f, 2.0f * b)));
    return white - (white - l * wl) * (white - r * wr);
}

Colour hsv (float hue)
{
    const float h = fractf (hue) * 6.0f;
    const float sector = std::floor (h), f = h - sector;
    if (sector < 1) return { 1, f, 0, 1 };
    if (sector < 2) return { 1 - f, 1, 0, 1 };
    if (sector < 3) return { 0, 1, f, 1 };
    if (sector < 4) return { 0, 1 - f, 1, 1 };
    if (sector < 5) return { f, 0, 1, 1 };
    return { 1, 0, 1 - f, 1 };
}

float luma (Colour c) { return 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b; }

int texel (int i, int size, Addressing mode, bool& outside)
{
    outside = false;
    switch (mode)
    {
        case Addressing::wrap: return ((i % size) + size) % size;
        case Addressing::mirror:
        {
            const int m = ((i % (2 * size)) + 2 * size) % (2 * size);
            return m >= size ? 2 * size - 1 - m : m;
        }
        case Addressing::clamp: return std::clamp (i, 0, size - 1);
        case Addressing::border:
        default:
            outside = i < 0 || i >= size;
            return i;
    }
}

/** Reads the named parameter with the program's default. */
struct Reader
{
    const Parameters& values;
    Parameters defaults;

    float operator() (const std::string& name) const
    {
        if (auto found = values.find (name); found != values.end())
            return found->second;
        if (auto found = defaults.find (name); found != defaults.end())
            return found->second;
        return 0.0f;
    }
};

std::string suffixLetter (const std::string& name, char input)
{
    return name + input;
}

Image render (int width, int height, const std::function<Colour (Vec2)>& pixel)
{
    Image out (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.at (x, y) = pixel ({ ((float) x + 0.5f) / (float) width, ((float) y + 0.5f) / (float) height });
    return out;
}
} // namespace

Colour Image::sample (Vec2 uv, Addressing mode) const
{
    if (width == 0 || height == 0 || ! std::isfinite (uv.x) || ! std::isfinite (uv.y))
        return transparent;

    const float s = uv.x * (float) width - 0.5f, t = uv.y * (float) height - 0.5f;
    const float fs = std::floor (s), ft = std::floor (t);
    const float ks = s - fs, kt = t - ft;
    const auto fetch = [&] (int i, int j)
    {
        bool outsideX = false, outsideY = false;
        const int x = texel (i, width, mode, outsideX), y = texel (j, height, mode, outsideY);
        return outsideX || outsideY ? transparent : at (x, y);
    };
    const int i = (int) fs, j = (int) ft;
    return mix (mix (fetch (i, j), fetch (i + 1, j), ks), mix (fetch (i, j + 1), fetch (i + 1, j + 1), ks), kt);
}

Parameters scriptDefaults (const std::string& base)
{
    Parameters p;
    if (base.rfind ("brelvox_transition_", 0) == 0 || base.rfind ("brelvox_sampler_mixer_", 0) == 0)
    {
        for (char x : std::string ("ABCD"))
        {
            p[suffixLetter ("alpha", x)] = 1.0f;
            p[suffixLetter ("textureRatio", x) + ".x"] = 1.0f;
            p[suffixLetter ("textureRatio", x) + ".y"] = 1.0f;
        }
        p["progress"] = 1.0f;
    }
    else
    {
        p["intensity"] = 1.0f;
        p["parameter"] = 1.0f;
        p["audioEnergy"] = 1.0f;
        p["divider"] = 2.0f;
        p["fxMaxEndTime"] = 5.0f;
    }
    for (const char* f : { "flashR", "flashG", "flashB", "flashA" })
        p[f] = 1.0f;
    p["softEdge"] = base == "brelvox_transition_wiperainbow" ? 0.6f : 0.1f;
    return p;
}

Image transition (const std::string& base, const Routes& routes, const Inputs& inputs, const Parameters& parameters,
                  int width, int height)
{
    const Reader p { parameters, scriptDefaults (base) };
    const float progress = p ("progress");
    const bool aLeft = routes[0] == -1, bRight = routes[1] == 1, cLeft = routes[2] == -1, dRight = routes[3] == 1;

    const auto input = [&] (int unit, Vec2 uv)
    {
        const char x = (char) ('A' + unit);
        const std::string ratio = suffixLetter ("textureRatio", x);
        const Vec2 q = (uv - centre) * Vec2 { p (ratio + ".x"), p (ratio + ".y") } + centre;
        if (q.x <= 0.001f || q.y <= 0.001f || q.x >= 0.999f || q.y >= 0.999f)
            return transparent;
        return inputs.units[(size_t) unit].sample (q, inputs.addressing) * p (suffixLetter ("alpha", x));
    };
    const auto side = [&] (bool deckOn, bool samplerOn, int deck, int sampler, Vec2 uv)
    {
        if (deckOn && samplerOn)
        {
            const auto a = input (deck, uv), c = input (sampler, uv);
            const char dx = (char) ('A' + deck), sx = (char) ('A' + sampler);
            if (c.a == 0.0f)
                return a;
            if (p (suffixLetter ("blendMode", sx)) == 0.0f)
                return mix (a, c, c.a);
            return screen (a, c, p (suffixLetter ("alpha", sx)) / std::max (p (suffixLetter ("alpha", dx)) + p (suffixLetter ("alpha", sx)), 0.001f));
        }
        if (deckOn)
            return input (deck, uv);
        if (samplerOn)
            return input (sampler, uv);
        return transparent;
    };
    const auto left = [&] (Vec2 uv) { return side (aLeft, cLeft, 0, 2, uv); };
    const auto right = [&] (Vec2 uv) { return side (bRight, dRight, 1, 3, uv); };

    const auto colourTransition = [&] (Colour l, Colour r, Vec2 uv) -> Colour
    {
        if (base == "brelvox_transition_fade" || base == "brelvox_transition_mozaic" || base == "brelvox_transition_zoom")
            return mix (l, r, progress);
        if (base == "brelvox_transition_add")
        {
            const float wl = std::min (1.0f, std::sqrt (std::max (0.0f, 2.0f - 2.0f * progress)));
            const float wr = std::min (1.0f, std::sqrt (std::max (0.0f, 2.0f * progress)));
            return l * wl + r * wr;
        }
        if (base == "brelvox_transition_screen")
            return screen (l, r, progress);
        if (base == "brelvox_transition_multiply")
            return progress <= 0.5f ? l * mix (white, r, 2.0f * progress) : mix (l, white, 2.0f * (progress - 0.5f)) * r;
        if (base == "brelvox_transition_volume")
            return l + r;
        if (base == "brelvox_transition_flash")
        {
            const Colour flash { p ("flashR"), p ("flashG"), p ("flashB"), p ("flashA") };
            return progress < 0.5f ? mix (l, flash, progress / 0.5f) : mix (flash, r, (progress - 0.5f) / 0.5f);
        }
        if (base == "brelvox_transition_alphamap")
        {
            const float n = inputs.alphamap.sample (uv, inputs.addressing).a;
            if (progress == 0.0f)
                return l;
            if (progress == 1.0f)
                return r;
            if (progress > n - 0.1f && progress < n + 0.1f)
                return mix (l, r, (progress - (n - 0.1f)) / 0.2f);
            return n > progress ? l : r;
        }
        if (base == "brelvox_transition_wipe")
        {
            const float e = p ("softEdge");
            const Vec2 u = rotate (uv - centre, p ("angle")) + centre;
            const float tt = 0.5f + (2.0f * progress - 1.0f) * 0.70710678f;
            const float begin = mixf (-e, 1.0f, tt), end = begin + e, delta = 1.0f - u.x;
            Colour c = delta < begin ? r : (delta < end ? mix (r, l, (delta - begin) / e) : l);
            c.a = 1.0f;
            return c;
        }
        if (base == "brelvox_transition_wiperainbow")
        {
            const float e = p ("softEdge"), angle = p ("angle");
            Vec2 v { std::cos (angle), std::sin (angle) };
            v = v * (1.0f / length (v));
            v = v * (1.0f / (std::abs (v.x) + std::abs (v.y)));
            const float d = dot (v, centre);
            const float x = smoothstep (-e, 0.0f, dot (v, uv) - (d - 0.5f + progress * (1.0f + e)));
            return mix (r, l, Colour { smoothstep (0.5f, 1.0f, x), smoothstep (0.25f, 0.75f, x), smoothstep (0.0f, 0.5f, x), x });
        }
        return transparent;
    };

    const auto coordinateTransition = [&] (Vec2 uv) -> Colour
    {
        const float pr = progress;
        const float direction = p ("direction");
        if (base == "brelvox_transition_ripple")
        {
            const float r = length (uv - centre);
            const Vec2 n = r > 0.0f ? (uv - centre) * (1.0f / r) : Vec2 {};
            const float w = std::sin (20.0f * r - 10.0f * p ("time"));
            return screen (left (centre + n * (r + pr * w * 0.05f)), right (centre + n * (r + (1.0f - pr) * w * 0.05f)), pr);
        }
        if (base == "brelvox_transition_pixelate")
        {
            const float s = pr < 0.5f ? 1.0f - 2.0f * pr : 2.0f * (pr - 0.5f);
            const float cells = 5.0f + 1000.0f * s * s;
            const auto nearest = [] (float x) { return x < 0 ? -std::floor (-x + 0.5f) : std::floor (x + 0.5f); };
            const Vec2 q { nearest (uv.x * cells) / cells, nearest (uv.y * cells) / cells };
            return mix (left (q), right (q), clampf ((pr - 0.4f) / 0.2f, 0.0f, 1.0f));
        }
        if (base == "brelvox_transition_rgbshift")
        {
            const auto l = left (uv), r = right (uv);
            const Colour shiftedL { left ({ uv.x + pr, uv.y }).r, l.g, left ({ uv.x - pr, uv.y }).b, l.a };
            const Colour shiftedR { right ({ uv.x + (1.0f - pr), uv.y }).r, r.g, right ({ uv.x - (1.0f - pr), uv.y }).b, r.a };
            return screen (shiftedL, shiftedR, pr);
        }
        if (base == "brelvox_transition_push")
        {
            const Vec2 o = direction < 0.25f ? Vec2 { pr, 0 }
                         : direction < 0.5f  ? Vec2 { 0, pr }
                         : direction < 0.75f ? Vec2 { -pr, 0 }
                                             : Vec2 { 0, -pr };
            const Vec2 q = uv + o;
            if (q.x < 0 || q.y < 0 || q.x > 1 || q.y > 1)
                return right ({ fractf (q.x), fractf (q.y) });
            return left (q);
        }
        if (base == "brelvox_transition_compress")
        {
            const bool alongX = direction < 0.25f || (direction >= 0.5f && direction < 0.75f);
            bool useLeft = direction < 0.5f;
            const float m = useLeft ? pr : 1.0f - pr;
            float c = alongX ? uv.x : uv.y;
            if (c > m)
                c = (c - m) / (1.0f - m);
            else
            {
                useLeft = ! useLeft;
                c = c / m;
            }
            const Vec2 q = alongX ? Vec2 { c, uv.y } : Vec2 { uv.x, c };
            return useLeft ? left (q) : right (q);
        }
        if (base == "brelvox_transition_elastic")
        {
            float k = 2.0f * pr;
            if (k > 1.0f)
                k = 2.0f - k;
            Vec2 q = uv;
            if (direction < 0.5f)
                q.x = 0.5f + (uv.x - 0.5f) / (50.0f * k + 1.0f);
            else
                q.y = 0.5f + (uv.y - 0.5f) / (50.0f * k + 1.0f);
            if (pr < 0.2f)
                return left (q);
            if (pr > 0.8f)
                return right (q);
            return mix (left (q), right (q), (pr - 0.2f) / 0.6f);
        }
        if (base == "brelvox_transition_swap")
        {
            const auto inside = [] (Vec2 q) { return q.x > 0 && q.x < 1 && q.y > 0 && q.y < 1; };
            const float size = mixf (1, 3, pr), size2 = mixf (1, 3, 1 - pr);
            const Vec2 f = (uv + Vec2 { 0, -0.5f }) * Vec2 { size / (1 - 0.2f * pr), size / (1 - size * 0.2f * pr * uv.x) } + Vec2 { 0, 0.5f };
            const Vec2 g = (uv + Vec2 { -1, -0.5f }) * Vec2 { size2 / (1 - 0.2f * (1 - pr)), size2 / (1 - size2 * 0.2f * (1 - pr) * (0.5f - uv.x)) }
                         + Vec2 { 1, 0.5f };
            if (pr < 0.5f)
            {
                if (inside (f)) return left (f);
                if (inside (g)) return right (g);
            }
            else
            {
                if (inside (g)) return right (g);
                if (inside (f)) return left (f);
            }
            Colour floorColour;
            const Vec2 fp { f.x, 2.22f - 1.2f * f.y }, gp { g.x, 2.22f - 1.2f * g.y };
            if (inside (fp))
                floorColour = floorColour + left (fp) * (0.4f * fp.y);
            if (inside (gp))
                floorColour = floorColour + right (gp) * (0.4f * gp.y);
            return floorColour;
        }
        return colourTransition (left (uv), right (uv), uv);
    };

    return render (width, height, [&] (Vec2 uv)
    {
        Colour result;
        if (aLeft || bRight || cLeft || dRight)
            result = coordinateTransition (uv);

        int through = 0;
        float total = result.a;
        for (int x = 0; x < 4; ++x)
            if (routes[(size_t) x] == 0)
            {
                total += p (suffixLetter ("alpha", (char) ('A' + x))) * p (suffixLetter ("blendMode", (char) ('A' + x)));
                ++through;
            }
        if (through > 0)
        {
            int count = 0;
            if (through != 4)
            {
                total += result.a;
                count = 1;
            }
            if (total == 0.0f)
                total = 1.0f;
            for (int x = 0; x < 4; ++x)
                if (routes[(size_t) x] == 0)
                {
                    const auto s = input (x, uv);
                    const float mode = p (suffixLetter ("blendMode", (char) ('A' + x)));
                    result = count == 0 ? s : screen (result, s, mode == 0.0f ? s.a : s.a / total);
                    ++count;
                }
        }
        const float master = p ("alphaM");
        return Colour { result.r * master, result.g * master, result.b * master, result.a };
    });
}

Image effect (const std::string& base, const Inputs& inputs, const Parameters& parameters, int width, int height)
{
    const Reader p { parameters, scriptDefaults (base) };
    const float i = p ("intensity"), q = p ("parameter"), e = p ("audioEnergy"), bc = p ("barClock"), time = p ("time");
    const auto sample = [&] (Vec2 x) { return inputs.units[0].sample (x, inputs.addressing); };

    return render (width, height, [&] (Vec2 uv) -> Colour
    {
        if (base == "brelvox_fx_array")
            return sample (Vec2 { 10 * i * e + 1, 10 * q * e + 1 } * (uv - centre) + centre);
        if (base == "brelvox_fx_zoomBlur")
        {
            const Vec2 step = (centre - uv) * (i * e);
            const float n = 1 + 29 * q;
            Colour sum;
            float total = 0;
            for (int t = 0; (float) t <= n; ++t)
            {
                const float f = (float) t / n, weight = -4 * f;
                auto s = sample (uv + step * f);
                s = Colour { s.r * s.a, s.g * s.a, s.b * s.a, s.a };
                sum = sum + s * weight;
                total += weight;
            }
            auto result = sum / (total + 0.00001f);
            const float k = result.a + 0.00001f;
            return Colour { result.r / k, result.g / k, result.b / k, result.a };
        }
        if (base == "brelvox_fx_bloom")
        {
            const float r = 0.025f * q * e + 0.025f;
            static const Vec2 offsets[] = { { -0.326212f, -0.405805f }, { -0.840144f, -0.073580f }, { -0.695914f, 0.457137f },
                                            { -0.203345f, 0.620716f }, { 0.962340f, -0.194983f }, { 0.473434f, -0.480026f } };
            static const Vec2 extra[] = { { 0.519456f, 0.767022f }, { 0.185461f, -0.893124f }, { 0.507431f, 0.064425f },
                                          { 0.896420f, 0.412458f }, { -0.321940f, -0.932615f }, { -0.791559f, -0.597705f } };
            static const float thresholds[] = { 0.0f, 0.16f, 0.33f, 0.5f, 0.66f, 0.83f };
            const auto plain = sample (uv);
            auto blur = plain;
            for (auto o : offsets)
                blur = blur + sample (uv + o * r);
            for (int k = 0; k < 6; ++k)
                if (q > thresholds[k])
                    blur = blur + sample (uv + extra[k] * r);
            return blur / 13.0f * (i + 1.5f * i * e) + plain;
        }
        if (base == "brelvox_fx_brick")
        {
            const Vec2 z { 1.0f / (800 - 780 * i), 1.0f / (600 - 580 * q) };
            const float row = std::floor (uv.y / z.y);
            Vec2 moved = uv;
            moved.x += modf (row, 2.0f) == 1.0f ? e * z.x : -e * z.x;
            const Vec2 cell { std::floor (moved.x / z.x), std::floor (moved.y / z.y) };
            return sample (cell * z + z * 0.5f);
        }
        if (base == "brelvox_fx_cathodeRayTube")
        {
            const auto px = sample (uv);
            const float d = (0.003f + q) * 3.0f / 500.0f;
            Colour col { sample ({ uv.x + d, uv.y }).r, px.g, sample ({ uv.x - d, uv.y }).b, 0 };
            const auto shape = [] (float c) { return clampf (0.5f * c + 0.6f * c * c, 0, 1); };
            col = { shape (col.r), shape (col.g), shape (col.b), 0 };
            const auto col2 = col * (0.5f + 16 * e * uv.x * uv.y * (1 - uv.x) * (1 - uv.y));
            col = mix (col, col2, 2 * e);
            col = col * Colour { 0.8f, 1.0f, 0.7f, 0 };
            col = col * (0.9f + 0.1f * std::sin (10 * time + 1000 * uv.y));
            col = col * (0.97f + 0.03f * std::sin (110 * time));
            col.a = px.a;
            return mix (px, col, i);
        }
        if (base == "brelvox_fx_charcoal")
        {
            const float w = q / 100;
            const auto c1 = sample (uv), c2 = sample (uv + Vec2 { w, 0 }), c3 = sample (uv + Vec2 { 0, w });
            const float f = clampf (std::abs (c1.r - c2.r) + std::abs (c1.g - c2.g) + std::abs (c1.b - c2.b)
                                  + std::abs (c1.r - c3.r) + std::abs (c1.g - c3.g) + std::abs (c1.b - c3.b) - 0.2f, 0, 1);
            auto colour = hsv (bc) * (1 - f) + hsv (e) * f;
            colour.a = c1.a;
            return mix (c1, colour, i);
        }
        if (base == "brelvox_fx_colorEdge")
        {
            const float o = i * i / 64;
            const float base4 = 0.9f - 0.5f * q, thr = base4 * base4 * base4 * base4 / 10;
            const auto g = [&] (float x, float y)
            {
                const auto s = sample (uv + Vec2 { x, y });
                return 0.299f * s.r + 0.587f * s.g + 0.114f * s.b;
            };
            const float sx = -g (-o, -o) - 2 * g (0, -o) - g (o, -o) + g (-o, o) + 2 * g (0, o) + g (o, o);
            const float sy = -g (-o, -o) + g (o, -o) - 2 * g (-o, 0) + 2 * g (o, 0) - g (-o, o) + g (o, o);
            const float s = sx * sx + sy * sy;
            const float edge = s < thr ? 0 : s / (150 * thr);
            const auto plain = sample (uv);
            if (edge > 0)
            {
                auto c = mix (plain, hsv (e), edge);
                c.a = 1;
                return c;
            }
            return plain;
        }
        if (base == "brelvox_fx_contrastless" || base == "brelvox_fx_contrastmore")
        {
            const bool less = base == "brelvox_fx_contrastless";
            const float brightness = less ? 1 + 5 * e * i : 1 + e * i;
            const float saturation = less ? 1 + i : 1 - i;
            const float contrast = less ? 1 - 0.5f * q : 1 + 5 * q;
            const auto s = sample (uv);
            const auto l = s * brightness;
            const float y = 0.2125f * l.r + 0.7154f * l.g + 0.0721f * l.b;
            auto c = mix (Colour { 0.5f, 0.5f, 0.5f, 0 }, mix (Colour { y, y, y, 0 }, l, saturation), contrast);
            c.a = s.a;
            return c;
        }
        if (base == "brelvox_fx_flash")
        {
            const auto s = sample (uv);
            const Colour flash { p ("flashR"), p ("flashG"), p ("flashB"), p ("flashA") };
            const float period = i > 0.8f ? 1.0f / 16 : (i > 0.5f ? 1.0f / 8 : (i > 0.25f ? 0.25f : 0.5f));
            const float phase = modf (bc, period) / period;
            if (q > 0.75f)
                return mix (s, flash, phase);
            if (q > 0.5f)
                return phase < 0.5f ? mix (s, flash, 1 - 2 * phase) : mix (s, flash, 2 * (phase - 0.5f));
            if (q > 0.25f)
                return mix (s, flash, (std::sin (2 * pi * phase) + 1) / 2);
            return phase < 0.5f ? s : flash;
        }
        if (base == "brelvox_fx_kaleidoscope")
        {
            const float k = 25 * i;
            Vec2 x = uv;
            if (k > 1)
            {
                const Vec2 v = uv - centre;
                const float r = length (v);
                float a = std::atan2 (v.y, v.x) + 2 * pi;
                const float sector = 2 * pi / std::floor (std::abs (k));
                a = modf (a, sector);
                if (a > sector / 2)
                    a = sector - a;
                x = Vec2 { std::cos (a), std::sin (a) } * r + centre;
            }
            if (q != 0)
                x = rotate (x - centre, pi / 2 + (100 * time + 100 * q) * pi / 180) + centre;
            return sample (x);
        }
        if (base == "brelvox_fx_radiaDisplace")
        {
            const float ref = q + e / 2, disp = i + e / 2;
            float y = clampf (luma (sample (uv)), 0, 1);
            y = mixf (y, 1 - y, ref);
            const float s = y * disp * p ("divider");
            return sample ((uv - centre) * (1 + s * s * s) + centre);
        }
        if (base == "brelvox_fx_ripple")
        {
            const float amplitude = 0.2f * i, frequency = 70 * e, phase = 20 * q * bc;
            Vec2 v = uv - centre;
            v.y /= 1.5f;
            float r = length (v);
            v = r > 0 ? v * (1 / r) : Vec2 {};
            v.y *= 1.5f;
            const Vec2 w { std::sin (frequency * r + phase), std::cos (frequency * r + phase) };
            float fall = clampf (1 - r, 0, 1);
            fall *= fall;
            r += amplitude * w.x * fall;
            auto colour = sample (centre + v * r);
            const float k = 1 - 0.2f * amplitude * (1 - clampf (w.y * fall, 0, 1));
            return Colour { colour.r * k, colour.g * k, colour.b * k, colour.a };
        }
        if (base == "brelvox_fx_stripes")
        {
            float h = 64 * i, v = 48 * q;
            const auto plain = sample (uv);
            if (h == 0 && v == 0)
                return plain;
            if (h == 0)
                h = 1;
            if (v == 0)
                v = 1;
            const float wave = std::sin (2 * pi * bc);
            h += h * wave * i;
            v += v * wave * q;
            const Vec2 tile { 1 / h, 1 / v };
            const Vec2 c { uv.x - modf (uv.x, tile.x) + tile.x / 2, uv.y - modf (uv.y, tile.y) + tile.y / 2 };
            return plain + sample (c);
        }
        if (base == "brelvox_fx_swirl")
        {
            const float radius = i, frequency = 0.76f + q * (24 - 0.76f);
            const float angle = std::sin (pi * time * frequency) + 1;
            Vec2 v = uv - centre;
            const float distance = length (v);
            if (distance < radius)
            {
                const float t = (radius - distance) / radius;
                v = rotate (v, t * t * angle);
            }
            return sample (v + centre);
        }
        if (base == "brelvox_fx_timedFade")
        {
            const float end = i * (p ("fxMinEndTime") - p ("fxMaxEndTime")) + p ("fxMaxEndTime");
            const float elapsed = std::min (time - p ("fxStartTime"), end);
            return sample (uv) * (end > 0 ? 1 - elapsed / end : 0.0f);
        }
        return sample (uv);
    });
}

Image samplerMixer (const std::string& base, const Inputs& inputs, const Parameters& parameters, int width, int height)
{
    const Reader p { parameters, scriptDefaults (base) };
    const auto chroma = [] (float r, float g, float b)
    {
        return Vec2 { -0.1687f * r - 0.3313f * g + 0.5f * b + 0.5f, 0.5f * r - 0.4187f * g - 0.0813f * b + 0.5f };
    };
    const auto pad = [&] (int unit, Vec2 x)
    {
        const std::string name (1, (char) ('A' + unit));
        const Vec2 q = (x - centre) * Vec2 { p ("textureRatio" + name + ".x"), p ("textureRatio" + name + ".y") } + centre;
        if (q.x <= 0.001f || q.y <= 0.001f || q.x >= 0.999f || q.y >= 0.999f)
            return transparent;
        const auto s = inputs.units[(size_t) unit].sample (q, inputs.addressing);
        float a = p ("alpha" + name);
        if (p ("samplerKey" + name + "IsActive") == 1.0f)
        {
            const float d = length (chroma (s.r, s.g, s.b) - chroma (p ("samplerKey" + name + ".r"), p ("samplerKey" + name + ".g"),
                                                                     p ("samplerKey" + name + ".b")));
            const float t1 = p ("samplerKey" + name + "ToleranceParam1"), t2 = p ("samplerKey" + name + "ToleranceParam2");
            a *= d < t1 ? 0.0f : (d < t2 ? (d - t1) / (t2 - t1) : 1.0f);
        }
        return s * a;
    };

    return render (width, height, [&] (Vec2 uv) -> Colour
    {
        if (base == "brelvox_sampler_mixer_split")
        {
            Colour result;
            const bool l = uv.x <= 0.5f, r = uv.x >= 0.5f, t = uv.y <= 0.5f, b = uv.y >= 0.5f;
            if (l && t) result = result + pad (0, uv * 2.0f);
            if (r && t) result = result + pad (1, uv * 2.0f + Vec2 { -1, 0 });
            if (l && b) result = result + pad (2, uv * 2.0f + Vec2 { 0, -1 });
            if (r && b) result = result + pad (3, uv * 2.0f + Vec2 { -1, -1 });
            return result;
        }
        const auto a = pad (0, uv), b = pad (1, uv), c = pad (2, uv), d = pad (3, uv);
        if (base == "brelvox_sampler_mixer_blended")
        {
            const float total = a.a + b.a + c.a + d.a;
            if (total == 0)
                return transparent;
            return screen (screen (screen (a, b, b.a / total), c, c.a / total), d, d.a / total);
        }
        return mix (mix (mix (a, b, b.a), c, c.a), d, d.a);
    });
}

} // namespace zindo::test::reference
