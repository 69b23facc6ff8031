#version 120
#pragma include("brelvox_include_fx.glsl");
uniform float intensity;
uniform float parameter;
uniform float audioEnergy;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    vec2 z = 1.0 / vec2(800.0 - 780.0 * intensity, 600.0 - 580.0 * parameter);
    float row = floor(uv.y / z.y);
    vec2 moved = uv;
    moved.x += mod(row, 2.0) == 1.0 ? audioEnergy * z.x : -audioEnergy * z.x;
    vec2 cell = floor(moved / z);
    gl_FragColor = brelvoxSample(cell * z + z / 2.0);
}
