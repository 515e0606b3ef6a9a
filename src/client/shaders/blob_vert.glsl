layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
out vec3 vRel;
out vec2 vLocal;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vRel = world.xyz - uCameraPos;
  vLocal = aPosition.xz;
  gl_Position = uViewProj * world;
}
