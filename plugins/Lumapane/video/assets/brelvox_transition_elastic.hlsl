// brelvox_transition_elastic: Direct3D 9 counterpart of brelvox_transition_elastic.glsl; not used by the OpenGL renderer.
#pragma include("brelvox_include_pixel_functions.hlsl");
sampler2D tex0 : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR { return brelvoxPixel(tex0, uv); }
