float4 brelvoxPixel(sampler2D s, float2 uv) { return tex2D(s, uv); }
