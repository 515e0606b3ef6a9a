// One program per kind of surface (plain, facade, water; with or without the sun's shadow map): a
// software renderer runs every branch of a shader for every pixel, so each kind pays only for its own.
// The light comes lit from the vertices; here only what cannot be blended across a face.
#if defined(DEPTH_ONLY)
void main() {
}
#else
in vec3 vRel;
in vec3 vFogColor;
in float vAlpha;
#if defined(FACADE) || defined(WATER)
in vec3 vAlbedo;
in vec3 vAmbient;
in vec3 vSunLight;
in vec3 vNormal;
in float vGloss;
#if defined(FACADE)
in vec3 vWorld;
flat in float vStyle;
// Per style (1 brick, 2 glass, 3 panel, 4 stucco): bay width, storey height, window width and height
// as fractions of them.
uniform vec4 uFacadeGrid[5];
uniform vec4 uFacadeGlass[5];  // glass colour (linear), sill height as a fraction of the storey
#endif
#else
in vec3 vBase;
in vec3 vSun;
#if defined(HEADLIGHTS)
in vec3 vLampAlbedo;
#endif
#endif
uniform float uWindowsLit;  // share of windows with their lights on
#if defined(HEADLIGHTS)
in vec3 vLamp;
in vec3 vLampNormal;
uniform vec3 uHeadlightColor;  // linear
// The light of the taxi's two lamps at a point of the taxi's nose frame, on a surface facing `n`: a
// cone widening ahead, fading out by 45 m, stronger on what faces the lamps. No pow, no division.
float headlights(vec3 q, vec3 n) {
  float sum = 0.0;
  for (int i = 0; i < 2; ++i) {
    vec3 d = q - vec3(i == 0 ? -0.65 : 0.65, 0.0, 0.0);
    float along = max(d.z, 0.0);
    float spread = along * 0.32 + 0.25;
    float cone = clamp(1.0 - dot(d.xy, d.xy) / (spread * spread), 0.0, 1.0);
    float reach = clamp(1.0 - along * (1.0 / 45.0), 0.0, 1.0);
    // Dipped beams: little light above the lamps' height, so walls ahead are lit low down.
    float cut = clamp(1.0 - max(d.y, 0.0) / (along * 0.12 + 0.4), 0.0, 1.0);
    float face = clamp(0.2 - dot(n, d) / max(length(d), 0.1) * 3.0, 0.0, 1.0);
    sum += cone * cut * reach * reach * face * step(0.0, d.z);
  }
  return sum;
}
#endif
#if defined(SHADOW_MAP)
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uShadowParams;  // texel size, distance where the shadows start to fade, where they end
#endif
uniform vec3 uCameraPos;
uniform vec2 uFog;
uniform float uTime;
uniform float uOpacity;  // below 1: a see-through ghost
out vec4 outColor;

#if defined(FACADE)
// Which windows have their lights on: a cheap hash of the window's cell (no sine: it is costly per pixel).
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
#endif

void main() {
  float dist = length(vRel);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  f = f * f * (3.0 - 2.0 * f);
  float shadow = 1.0;
#if defined(SHADOW_MAP)
  shadow = texture(uShadowMap, vShadow);
#if defined(SHADOW_TAPS)
  float o = uShadowParams.x * 0.75;
  shadow = (shadow + texture(uShadowMap, vShadow + vec3(o, o * 0.4, 0.0)) +
            texture(uShadowMap, vShadow + vec3(-o * 0.4, o, 0.0)) + texture(uShadowMap, vShadow + vec3(-o, -o * 0.4, 0.0)) +
            texture(uShadowMap, vShadow + vec3(o * 0.4, -o, 0.0))) * 0.2;
#endif
  shadow = mix(shadow, 1.0, clamp((dist - uShadowParams.y) / max(uShadowParams.z - uShadowParams.y, 1.0), 0.0, 1.0));
#endif
#if defined(WATER)
  vec3 dir = vRel / max(dist, 1e-4);
  vec2 p = vRel.xz + uCameraPos.xz;
  float t = uTime;
  vec3 wn = normalize(vec3(cos(p.x * 0.31 + t * 1.3) * 0.07 + cos((p.x + p.y) * 0.83 - t * 1.9) * 0.05, 1.0,
                           sin(p.y * 0.37 + t * 1.1) * 0.07 + sin((p.x - p.y) * 0.97 + t * 2.3) * 0.04));
  vec3 v = -dir;
  float g = 1.0 - max(dot(wn, v), 0.0);
  float fres = 0.12 + 0.78 * g * g * g;
  vec3 base = vAlbedo * (0.55 + 0.45 * max(dot(wn, uSunDir), 0.0));
  // Only as bright as the light on it: the midday sun saturates this, the night does not.
  base *= min(vAmbient + vSunLight, vec3(1.0));
  vec3 c = mix(base, skyColor(reflect(dir, wn)), fres);
  float glint = max(dot(reflect(-uSunDir, wn), v), 0.0);
  glint *= glint;
  glint *= glint;
  glint *= glint;
  glint *= glint;
  glint *= glint;
  c += uSunColor * (glint * glint * 0.9);  // the 128th power: a pow would cost a log and an exp
#elif defined(FACADE)
  vec3 albedo = vAlbedo;
  float glow = 0.0;
  // The window grid over a wall, in metres along it and up; none on roofs, none on the ground floor
  // (its shop fronts and doors are models of their own).
  int style = int(vStyle + 0.5);
  vec3 n = vNormal;
  if (style > 0 && abs(n.y) < 0.5) {
    vec4 grid = uFacadeGrid[style];
    vec4 glass = uFacadeGlass[style];
    float u = abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x;
    vec2 cell = vec2(u / grid.x, (vWorld.y - 0.2) / grid.y);
    vec2 w = fwidth(cell);
    vec2 q = fract(cell);
    vec2 halfSize = 0.5 * grid.zw;
    vec2 centre = vec2(0.5, glass.w + halfSize.y);
    vec2 e = halfSize - abs(q - centre);
    vec2 m2 = clamp(e / max(w, vec2(1e-4)) + 0.5, 0.0, 1.0);
    float upper = step(1.0, cell.y);
    float win = m2.x * m2.y * upper;
    // Far away the grid is finer than a pixel: its average instead of shimmering.
    float fine = clamp(max(w.x, w.y) * 2.0 - 0.5, 0.0, 1.0);
    win = mix(win, grid.z * grid.w * upper * 0.8, fine);
    float lit = step(1.0 - uWindowsLit, hash(floor(cell) + vec2(float(style) * 7.0, 0.0)));
    vec3 pane = mix(glass.rgb, vec3(0.9, 0.74, 0.5), lit);
    albedo = mix(albedo, pane, win);
    glow = win * lit * 0.8;
  }
  vec3 c = albedo * (vAmbient + vSunLight * shadow);
  // More windows are lit after dark, each no brighter: a warm pane, not a white one.
  c = mix(c, albedo * 1.15, glow);
#if defined(HEADLIGHTS)
  c += albedo * (1.0 - glow) * uHeadlightColor * headlights(vLamp, vLampNormal);
#endif
#else
  vec3 c = vBase + vSun * shadow;
#if defined(HEADLIGHTS)
  c += vLampAlbedo * uHeadlightColor * headlights(vLamp, vLampNormal);
#endif
#endif
  outColor = vec4(toScreen(mix(c, vFogColor, f)), vAlpha * uOpacity);
}
#endif
