// brelvox_include_fx: what every effect program reads: its input on unit 0 and the hue helper.
#pragma include("brelvox_include_pixel_functions.glsl");
uniform sampler2D textureA;

vec4 brelvoxSample(vec2 x)
{
    return texture2D(textureA, x);
}

// The fully saturated, full-value colour of a hue (0 to 1, wrapping: 1 counts as 0).
vec3 brelvoxHsv(float hue)
{
    float h = fract(hue) * 6.0;
    float sector = floor(h);
    float f = h - sector;
    if (sector < 1.0) return vec3(1.0, f, 0.0);
    if (sector < 2.0) return vec3(1.0 - f, 1.0, 0.0);
    if (sector < 3.0) return vec3(0.0, 1.0, f);
    if (sector < 4.0) return vec3(0.0, 1.0 - f, 1.0);
    if (sector < 5.0) return vec3(f, 0.0, 1.0);
    return vec3(1.0, 0.0, 1.0 - f);
}

float brelvoxLuma(vec4 c)
{
    return dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));
}
