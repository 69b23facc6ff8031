#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float barClock;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    float h = 64.0 * intensity;
    float v = 48.0 * parameter;
    vec4 plain = brelvoxSample(uv);
    // Without stripes the tile is endless: its centre lies outside the picture.
    if (h == 0.0 && v == 0.0)
    {
        gl_FragColor = plain;
        return;
    }
    if (h == 0.0)
        h = 1.0;
    if (v == 0.0)
        v = 1.0;
    float wave = sin(6.28318531 * barClock);
    h += h * wave * intensity;
    v += v * wave * parameter;
    vec2 tile = vec2(1.0 / h, 1.0 / v);
    vec2 centre = uv - mod(uv, tile) + tile / 2.0;
    gl_FragColor = plain + brelvoxSample(centre);
}
