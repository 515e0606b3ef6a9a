#pragma once
// Shapes: the solids models are made of, added to one node of a model in that node's frame (metres,
// +y up, +z forward, +x right), through an optional placement (`place`).
//   box      a box with bevelled edges and corners (flat faces, narrow chamfers that catch the light);
//   extrude  a side profile (z, y) swept across x from x0 to x1, bevelled at both sides; profile corners
//            sharper than `crease` degrees stay sharp, gentler ones are smoothed (car bodies);
//   lathe    a profile (radius, height) turned round the y axis: smooth all round (wheels, posts,
//            tanks, trunks, heads); profile corners sharper than `crease` stay sharp;
//   polygon  a flat convex polygon.
#include <vector>

#include <glm/glm.hpp>

#include "Model.h"

namespace modelmaker {

class Shapes {
 public:
  Shapes(Model& model, int node) : model_(model), node_(node) {}

  // Placement of what follows, in the node's frame.
  void place(const glm::mat4& m) { place_ = m; }
  void place(glm::vec3 at, float yawDegrees = 0.0f, float pitchDegrees = 0.0f, float rollDegrees = 0.0f);
  void reset() { place_ = glm::mat4(1.0f); }

  void box(int material, glm::vec3 centre, glm::vec3 size, float bevel = 0.02f);
  void extrude(int material, std::vector<glm::vec2> profile, float x0, float x1, float bevel = 0.03f,
               float crease = 30.0f);
  void lathe(int material, glm::vec3 base, const std::vector<glm::vec2>& profile, int segments,
             float crease = 40.0f);
  // lathe() turned so that its axis runs along +x (wheels, axles).
  void latheX(int material, glm::vec3 centre, const std::vector<glm::vec2>& profile, int segments,
              float crease = 40.0f);
  void sphere(int material, glm::vec3 centre, glm::vec3 radii, int segments = 12);
  void polygon(int material, const std::vector<glm::vec3>& points);

 private:
  void triangle(int material, const Vertex& a, const Vertex& b, const Vertex& c);
  // A flat polygon facing `normal` (winding fixed to face it).
  void flat(int material, std::vector<glm::vec3> points, glm::vec3 normal);
  Batch& batch(int material) { return model_.at(node_).batches[material]; }

  Model& model_;
  int node_;
  glm::mat4 place_{1.0f};
};

}  // namespace modelmaker
