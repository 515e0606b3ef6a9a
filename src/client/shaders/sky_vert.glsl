// The sky: a grid over the screen on the far plane, drawn only where nothing else is. Its gradient is
// worked out at the grid's corners and blended across each cell, which a smooth gradient allows and
// which spares a software renderer the sky's arithmetic at every pixel; the clouds are looked up per
// pixel, the sun's disc is a quad of its own.
const int kColumns = 24;
const int kRows = 16;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec2 uCloudDrift;
out vec3 vColor;
out vec3 vDir;
out vec2 vCloudUv;    // where the view meets the cloud layer, a plane high above
out float vCloudFade;  // the layer thins out towards the horizon
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int cy = cell / kColumns;
  int cx = cell - cy * kColumns;
  int ox = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int oy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cx + ox) / float(kColumns), float(cy + oy) / float(kRows)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vDir = normalize(far.xyz / far.w - near.xyz / near.w);
  vColor = skyColor(vDir);
  // Worked out at the grid's corners too: the plane's perspective bends little across a cell, and
  // near the horizon, where it bends most, the clouds have faded out.
  float up = max(vDir.y, 0.0);
  vCloudUv = vDir.xz / (up + 0.08) * 0.09 + uCloudDrift;
  vCloudFade = smoothstep(0.0, 0.18, up);
  gl_Position = vec4(p, 1.0, 1.0);
}
