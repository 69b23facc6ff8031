#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    vec2 n = vec2(10.0 * intensity * audioEnergy + 1.0, 10.0 * parameter * audioEnergy + 1.0);
    gl_FragColor = brelvoxSample(n * (uv - c) + c);
}
