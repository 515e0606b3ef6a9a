// A soft round-cornered shadow under a car or a person (the low setting, without a shadow map).
in vec3 vRel;
in vec2 vLocal;
uniform vec2 uFog;
out vec4 outColor;
void main() {
  float dist = length(vRel);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  vec2 q = vLocal * vLocal;
  float r = sqrt(sqrt(q.x * q.x + q.y * q.y));
  float a = 0.5 * (1.0 - smoothstep(0.28, 0.5, r));
  outColor = vec4(0.0, 0.0, 0.0, a * (1.0 - f));
}
