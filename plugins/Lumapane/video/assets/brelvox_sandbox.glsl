#version 120
#pragma include("brelvox_include_fx.glsl");
// A test program: the input unchanged.
void main()
{
    gl_FragColor = brelvoxSample(gl_TexCoord[0].st);
}
