// brelvox_fx_contrastmore: Direct3D 9 counterpart of brelvox_fx_contrastmore.glsl; not used by the OpenGL renderer.
#pragma include("brelvox_include_pixel_functions.hlsl");
sampler2D tex0 : register(s0);
float4 main(float2 uv : TEXCOORD0) : COLOR { return brelvoxPixel(tex0, uv); }
