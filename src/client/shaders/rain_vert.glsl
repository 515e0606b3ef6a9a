// Falling rain: thin streaks in a box that travels with the camera. Each streak has its own place in
// the box, from a hash of its number; the box's contents fall and wrap round, so the rain keeps its
// place in the world while the camera moves through it. No buffer: everything comes from gl_VertexID.
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uFall;     // metres the rain has fallen since the start (down and with the wind)
uniform vec3 uStreak;   // a streak's length and direction: how far a drop falls while the eye sees it
uniform vec3 uBox;      // the box's size
out float vAlong;       // 0 at the streak's head, 1 at its tail
out float vFade;
vec3 hash3(float n) {
  vec3 p = fract(vec3(n) * vec3(0.1031, 0.1030, 0.0973) + vec3(0.37, 0.11, 0.73));
  p += dot(p, p.yxz + 33.33);
  return fract((p.xxy + p.yzz) * p.zyx);
}
void main() {
  int streak = gl_VertexID / 6;
  int corner = gl_VertexID - streak * 6;
  vec3 seed = hash3(float(streak));
  vec3 rel = mod(seed * uBox + uFall - uCameraPos, uBox) - uBox * 0.5;
  vec3 head = uCameraPos + rel;
  float side = (corner == 1 || corner == 2 || corner == 4) ? 1.0 : -1.0;
  float tail = (corner == 2 || corner == 4 || corner == 5) ? 1.0 : 0.0;
  vec3 p = head - uStreak * tail;
  vec3 toEye = uCameraPos - head;
  float dist = length(toEye);
  // About a pixel and a half wide at any distance, so that none falls between the pixels.
  vec3 across = normalize(cross(uStreak, toEye)) * (0.006 + dist * 0.0022);
  p += across * side;
  vAlong = tail;
  // Thin out towards the box's walls, where streaks come and go, and right at the eye.
  vec3 edge = abs(rel) / (uBox * 0.5);
  vFade = (1.0 - smoothstep(0.7, 1.0, max(edge.x, max(edge.y, edge.z)))) * smoothstep(0.6, 2.0, dist);
  gl_Position = uViewProj * vec4(p, 1.0);
}
