#version 120
#pragma include("brelvox_include_fx.glsl");

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    const vec2 c = vec2(0.5);
    gl_FragColor = brelvoxSample(uv);
}
