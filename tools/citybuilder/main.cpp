// citybuilder: writes the level scene, content/scenes/GamePlay.json, from the city description.
//
//   citybuilder [--content DIR] [--out FILE] [--check]
//
// Input, under DIR/city/ (DIR defaults to the source tree's content folder):
//   district.txt  the district drawn one 12 m square per character (legend in the file), then lines for
//                 camera zones, activity zones, bus stops and the free-driving cars' circuits
//   levels.txt    the ten levels: start, camera distance, objective, and per job a pick-up spot, a
//                 drop-off spot and the customer's message
// and the level's screens and taxis from DIR/templates/Level*.json. Output: the scene file (FILE, by
// default DIR/scenes/GamePlay.json). The same input gives the same file byte for byte. With --check
// nothing is written: the exit status says whether FILE is what the builder would write.
//
// Exit status: 0 written (or up to date), 1 out of date (--check) or not writable, 2 bad input, with one
// line "FILE:LINE: what is wrong" on standard error.
//
// The road network for the autopilot, in the scene's settings:
//   "roads": {"nodes": [[x, y, z], ...],
//             "edges": [[a, b, laneOffset?], ...],
//             "bays":  [[node, "COLUMN ROW HEADING"], ...]}
// Nodes are points on lane centre lines, in world metres (y up). Each edge is one way, from node a to
// node b, along a straight piece of lane: traffic keeps right, so the two directions of a road are two
// chains of nodes 3.5 m apart. Inside a crossing, edges go straight on or round a turn (several short
// edges on a quarter circle); there are no U-turns. The optional third value, laneOffset, moves the
// driving line that many metres to the right of the straight line from a to b (positive right); the
// builder writes lane centres as the nodes themselves and leaves it out. A curbside bay is a node of its
// own on the bay's centre, 4.75 m right of the road's centre line, with an edge into it from the lane
// port where the bay's road square begins and one out of it to the port where the square ends; "bays"
// names each bay node by its map square and the heading a parked taxi faces. The graph is strongly
// connected: every node is reachable from every other.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "CityBuilder.h"
#include "InputError.h"

namespace {

int usage() {
  std::cerr << "usage: citybuilder [--content DIR] [--out FILE] [--check]\n";
  return 2;
}

bool readFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path content = CURBSIDE_CONTENT_DIR, out;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--check") {
      check = true;
    } else {
      std::cerr << "citybuilder: unknown option '" << a << "'\n";
      return usage();
    }
  }
  if (out.empty()) out = content / "scenes" / "GamePlay.json";
  std::string text;
  citybuilder::BuildSummary summary;
  try {
    text = citybuilder::CityBuilder::build(content, &summary);
  } catch (const citybuilder::InputError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  if (check) {
    std::string current;
    if (!readFile(out, current) || current != text) {
      std::cerr << out.string() << " is not what the city description gives: run `make content`\n";
      return 1;
    }
    std::cout << out.string() << " is up to date\n";
    return 0;
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << out.string() << ": cannot write the file\n";
    return 1;
  }
  std::cout << "wrote " << out.string() << ": " << summary.levels << " levels, " << summary.jobs << " jobs, "
            << summary.roadNodes << " road nodes, " << summary.pathCars << " path cars, " << summary.freeCars
            << " free cars, " << summary.walkers + summary.standing << " pedestrians\n";
  return 0;
}
