vec4 brelvoxPixel(sampler2D s, vec2 uv)
{
    return texture2D(s, uv);
}
