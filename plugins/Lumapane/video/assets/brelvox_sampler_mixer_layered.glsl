#version 120
#pragma include("brelvox_include_fx.glsl");
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform float progress;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    gl_FragColor = mix(brelvoxPixel(tex0, uv), brelvoxPixel(tex1, uv), progress);
}
