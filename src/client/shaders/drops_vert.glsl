// Raindrops on the lens near the screen's edges: each lands somewhere along an edge, runs a little
// way down and dries; then it lands again elsewhere. A handful of small quads: almost no pixels.
uniform float uTime;
uniform float uAspect;  // width / height
out vec2 vLocal;        // -1..1 across the drop
out float vLife;        // how much of the drop is left, 0..1
float hash(float n) {
  return fract(sin(n * 12.9898) * 43758.5453);
}
void main() {
  int drop = gl_VertexID / 6;
  int corner = gl_VertexID - drop * 6;
  float d = float(drop);
  float period = 3.0 + hash(d + 0.5) * 5.0;
  float t = uTime / period + hash(d + 0.25);
  float round_ = floor(t);
  float phase = t - round_;
  float k = d * 7.0 + round_ * 13.0;
  // Which edge (left, right, top, bottom) and how far along and into it.
  float e = floor(hash(k + 1.0) * 4.0);
  float along = hash(k + 2.0) * 2.0 - 1.0;
  float into = 1.0 - hash(k + 3.0) * 0.22;
  vec2 at = e < 1.0 ? vec2(-into, along) : (e < 2.0 ? vec2(into, along) : (e < 3.0 ? vec2(along, into) : vec2(along, -into)));
  at.y -= phase * phase * 0.12;  // runs down as it grows heavy
  float size = 0.018 + hash(k + 4.0) * 0.03;
  vec2 c = vec2((corner == 1 || corner == 2 || corner == 4) ? 1.0 : -1.0,
                (corner == 2 || corner == 4 || corner == 5) ? 1.0 : -1.0);
  vLocal = c;
  vLife = smoothstep(0.0, 0.04, phase) * (1.0 - phase);
  gl_Position = vec4(at + c * vec2(size / uAspect, size * 1.15), 0.0, 1.0);
}
