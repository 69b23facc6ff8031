// brelvox_include_finish_transition_translate: the frame of a coordinate transition, which
// samples the left and right pictures where it chooses (brelvoxTransition).

// The inputs routed through the crossfader, added over the crossfade result.
vec4 brelvoxThroughInput(vec4 result, vec4 s, float mode, float total, inout int count)
{
    vec4 mixed = count == 0 ? s : brelvoxScreen(result, s, mode == 0.0 ? s.a : s.a / total);
    count += 1;
    return mixed;
}

vec4 brelvoxMix4(vec4 source, vec2 uv)
{
    float total = source.a;
    int through = 0;
#if routeA == 1
    total += alphaA * blendModeA;
    through += 1;
#endif
#if routeB == 1
    total += alphaB * blendModeB;
    through += 1;
#endif
#if routeC == 1
    total += alphaC * blendModeC;
    through += 1;
#endif
#if routeD == 1
    total += alphaD * blendModeD;
    through += 1;
#endif
    int count = 0;
    if (through != 4)
    {
        // The crossfade result takes part, its alpha counted twice.
        total += source.a;
        count = 1;
    }
    if (total == 0.0)
        total = 1.0;
    vec4 result = source;
#if routeA == 1
    result = brelvoxThroughInput(result, brelvoxInputA(uv), blendModeA, total, count);
#endif
#if routeB == 1
    result = brelvoxThroughInput(result, brelvoxInputB(uv), blendModeB, total, count);
#endif
#if routeC == 1
    result = brelvoxThroughInput(result, brelvoxInputC(uv), blendModeC, total, count);
#endif
#if routeD == 1
    result = brelvoxThroughInput(result, brelvoxInputD(uv), blendModeD, total, count);
#endif
    return result;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 result = vec4(0.0);
#if BRELVOX_SIDES
    result = brelvoxTransition(uv);
#endif
#if BRELVOX_THROUGH
    result = brelvoxMix4(result, uv);
#endif
    gl_FragColor = vec4(result.rgb * alphaM, result.a);
}
