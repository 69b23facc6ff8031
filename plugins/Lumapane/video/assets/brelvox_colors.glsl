#version 120
// A solid-colour test program: the colour "colour".
uniform vec4 colour;
void main()
{
    gl_FragColor = colour;
}
