// A drop as a lens: it darkens the picture at its rim and catches the light towards its top.
in vec2 vLocal;
in float vLife;
uniform float uBrightness;  // how bright the drops' highlight is, by the light of the scene
out vec4 outColor;
void main() {
  float r2 = dot(vLocal, vLocal);
  if (r2 > 1.0) discard;
  float rim = smoothstep(0.45, 1.0, r2);
  vec2 h = vLocal - vec2(-0.3, 0.35);
  float shine = clamp(1.0 - dot(h, h) * 6.0, 0.0, 1.0);
  vec3 c = mix(vec3(0.0), vec3(uBrightness), shine);
  outColor = vec4(c, (rim * 0.35 + shine * 0.5 + 0.08) * vLife);
}
