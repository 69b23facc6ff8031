#version 120
#pragma include("brelvox_include_fx.glsl");
uniform sampler2D tex0;
void main()
{
    gl_FragColor = brelvoxPixel(tex0, gl_TexCoord[0].st);
}
