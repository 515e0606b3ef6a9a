// One program per kind of surface (plain, facade, water; with or without the sun's shadow map): a
// software renderer runs every branch of a shader for every pixel, so each kind pays only for its own.
#if defined(DEPTH_ONLY)
void main() {
}
#else
in vec3 vRel;
in vec3 vNormal;
in vec4 vColor;
in vec3 vSurface;
#if defined(FACADE)
in vec3 vWorld;
// Per style (1 brick, 2 glass, 3 panel, 4 stucco): bay width, storey height, window width and height
// as fractions of them.
uniform vec4 uFacadeGrid[5];
uniform vec4 uFacadeGlass[5];  // glass colour (linear), sill height as a fraction of the storey
#endif
#if defined(SHADOW_MAP)
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uShadowParams;  // texel size, distance where the shadows start to fade, where they end
#endif
uniform vec3 uCameraPos;
uniform vec2 uFog;
uniform float uTime;
uniform vec3 uSkyAmbient;     // linear
uniform vec3 uGroundAmbient;  // linear
out vec4 outColor;

#if defined(FACADE)
float hash(vec2 p) {
  return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}
#endif

void main() {
  float dist = length(vRel);
  vec3 dir = vRel / max(dist, 1e-4);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  f = f * f * (3.0 - 2.0 * f);
  vec3 n = normalize(vNormal);
  if (dot(n, dir) > 0.0) n = -n;  // a one-sided shape seen from behind
  vec3 albedo = vColor.rgb;
  float glow = vSurface.x;
  float gloss = vSurface.y;
#if defined(WATER)
  vec2 p = vRel.xz + uCameraPos.xz;
  float t = uTime;
  vec3 wn = normalize(vec3(cos(p.x * 0.31 + t * 1.3) * 0.07 + cos((p.x + p.y) * 0.83 - t * 1.9) * 0.05, 1.0,
                           sin(p.y * 0.37 + t * 1.1) * 0.07 + sin((p.x - p.y) * 0.97 + t * 2.3) * 0.04));
  vec3 v = -dir;
  float g = 1.0 - max(dot(wn, v), 0.0);
  float fres = 0.12 + 0.78 * g * g * g;
  vec3 base = albedo * (0.55 + 0.45 * max(dot(wn, uSunDir), 0.0));
  vec3 c = mix(base, skyColor(reflect(dir, wn)), fres);
  c += uSunColor * pow(max(dot(reflect(-uSunDir, wn), v), 0.0), 80.0) * 0.9;
#else
#if defined(FACADE)
  // The window grid over a wall, in metres along it and up; none on roofs, none on the ground floor
  // (its shop fronts and doors are models of their own).
  int style = int(vSurface.z + 0.5);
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
    float win = m2.x * m2.y * step(1.0, cell.y);
    // Far away the grid is finer than a pixel: its average instead of shimmering.
    float fine = clamp(max(w.x, w.y) * 2.0 - 0.5, 0.0, 1.0);
    win = mix(win, grid.z * grid.w * step(1.0, cell.y) * 0.8, fine);
    vec2 id = floor(cell);
    float lit = step(0.86, hash(id + vec2(float(style) * 7.0, 0.0)));
    vec3 pane = mix(glass.rgb, vec3(1.0, 0.82, 0.55) * 0.9, lit);
    // The frame round each window, a little lighter than the wall.
    float frame = clamp((e.x + 0.04) / max(w.x, 1e-4), 0.0, 1.0) * clamp((e.y + 0.04) / max(w.y, 1e-4), 0.0, 1.0) *
                  step(1.0, cell.y) * (1.0 - fine);
    albedo = mix(albedo, albedo * 1.25 + 0.03, frame * (1.0 - win));
    albedo = mix(albedo, pane, win);
    gloss = mix(gloss, 0.85, win);
    glow = max(glow, win * lit * 0.8);
  }
#endif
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
  float sun = max(dot(n, uSunDir), 0.0) * shadow;
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 h = normalize(uSunDir - dir);
  float spec = pow(max(dot(n, h), 0.0), 6.0 + 90.0 * gloss) * gloss * sun;
  vec3 c = albedo * (ambient + uSunColor * sun) + uSunColor * (spec * 0.5);
  c = mix(c, albedo * 1.15, glow);
#endif
  outColor = vec4(toScreen(mix(c, skyColor(dir), f)), vColor.a);
}
#endif
