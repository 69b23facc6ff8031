// brelvox_include_pixel_functions: colour helpers shared by every picture program.
// screen(l, r, b): both pictures at full weight around b = 0.5, the far one fading out
// towards either end. The weights are computed rather than chosen by a branch.
vec4 brelvoxScreen(vec4 l, vec4 r, float b)
{
    float wl = min(1.0, sqrt(max(0.0, 2.0 - 2.0 * b)));
    float wr = min(1.0, sqrt(max(0.0, 2.0 * b)));
    return vec4(1.0) - (vec4(1.0) - l * wl) * (vec4(1.0) - r * wr);
}

// A sample scaled about the centre by the input's texture ratio; transparent black outside
// the picture (the letterbox bars), otherwise weighted by the input's alpha.
vec4 brelvoxRatioSample(sampler2D s, vec2 uv, float alpha, vec3 ratio)
{
    vec2 q = (uv - vec2(0.5)) * ratio.xy + vec2(0.5);
    if (q.x <= 0.001 || q.y <= 0.001 || q.x >= 0.999 || q.y >= 0.999)
        return vec4(0.0);
    return texture2D(s, q) * alpha;
}
