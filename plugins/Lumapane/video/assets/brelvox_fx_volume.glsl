#version 120
#pragma include("brelvox_include_fx.glsl");

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    // Named by no catalogue entry: the input unchanged.
    gl_FragColor = brelvoxSample(uv);
}
