// The 3D picture onto the window: scaled up from the resolution it was drawn at, and with FXAA (fast
// approximate anti-aliasing: blur across the edges the contrast finds) where there is no multisampling.
in vec2 vUv;
uniform sampler2D uScene;
out vec4 outColor;
#if defined(FXAA)
uniform vec2 uTexel;  // 1 / the scene texture's size
float luma(vec3 c) {
  return dot(c, vec3(0.299, 0.587, 0.114));
}
#endif
void main() {
#if defined(FXAA)
  vec2 uv = vUv;
  vec3 m = texture(uScene, uv).rgb;
  vec3 nw = texture(uScene, uv + vec2(-0.5, -0.5) * uTexel).rgb;
  vec3 ne = texture(uScene, uv + vec2(0.5, -0.5) * uTexel).rgb;
  vec3 sw = texture(uScene, uv + vec2(-0.5, 0.5) * uTexel).rgb;
  vec3 se = texture(uScene, uv + vec2(0.5, 0.5) * uTexel).rgb;
  float lm = luma(m), lnw = luma(nw), lne = luma(ne), lsw = luma(sw), lse = luma(se);
  float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
  if (hi - lo < max(0.04, hi * 0.12)) {
    outColor = vec4(m, 1.0);
    return;
  }
  vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
  float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
  float k = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * k, vec2(-6.0), vec2(6.0)) * uTexel;
  vec3 a = 0.5 * (texture(uScene, uv - dir * (1.0 / 6.0)).rgb + texture(uScene, uv + dir * (1.0 / 6.0)).rgb);
  vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
  float lb = luma(b);
  outColor = vec4((lb < lo || lb > hi) ? a : b, 1.0);
#else
  outColor = vec4(texture(uScene, vUv).rgb, 1.0);
#endif
}
