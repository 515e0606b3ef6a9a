/*
 * Reads the text description of a district into a DistrictMap and answers questions about its
 * squares. read takes the lines one by one and chooses by their first word; it hands the map block
 * to readMap, which fills the squares and then has checkRoads test the roads as a whole. Areas,
 * bus stops and circuits are checked against the finished squares, so they must follow the map,
 * while seed, lamp spacing and colours may also come before it. Problems are reported through
 * in.fail, and the code after such a call relies on it not returning. Columns count from the left
 * and rows from the top, both from 0.
 */
#include "DistrictMap.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace citybuilder {
namespace {

// Accepts exactly '#' and six hex digits, in either case; otherwise returns false and leaves out
// untouched. Each pair of digits becomes 0 to 1, so #ff8000 gives 1.0, about 0.502 and 0.
bool parseColour(const std::string& w, Rgb& out) {
  if (w.size() != 7 || w[0] != '#') return false;
  // The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
  // non-ASCII input.
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(w[i]))) return false;
  auto channel = [&](size_t at) {
    return static_cast<float>(std::strtol(w.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  };
  out = {channel(1), channel(3), channel(5)};
  return true;
}

// Turns the words from index first onwards into colours. Messages count from the first colour, not
// the first word: with first = 6, a bad word 6 is reported as colour 1. The size check guarantees
// one colour only for first = 1; a caller passing a larger first has to check the length itself.
std::vector<Rgb> readColours(const TextInput& in, const InputLine& line, size_t first = 1) {
  if (line.words.size() < 2) in.fail(line, std::string("expected: ") + line.words[0] + " #rrggbb ...");
  std::vector<Rgb> out;
  for (size_t i = first; i < line.words.size(); ++i) {
    Rgb c;
    if (!parseColour(line.words[i], c))
      in.fail(line,
              "colour " + std::to_string(i - first + 1) + ": expected #rrggbb, got '" + line.words[i] + "'");
    out.push_back(c);
  }
  return out;
}

std::optional<Style> parseStyle(const std::string& w) {
  if (w == "stucco") return Style::Stucco;
  if (w == "brick") return Style::Brick;
  if (w == "glass") return Style::Glass;
  if (w == "docks") return Style::Docks;
  return std::nullopt;
}

}  // namespace

std::string DistrictMap::where(int c, int r) {
  return "column " + std::to_string(c) + " row " + std::to_string(r);
}

// Searches from the last district to the first, so where districts overlap the one written later
// wins. Returns nullptr for a square in no district; the pointer refers into districts_ and lasts
// only as long as that list stays unchanged.
const District* DistrictMap::districtAt(int c, int r) const {
  for (auto it = districts_.rbegin(); it != districts_.rend(); ++it)
    if (it->area.contains(c, r)) return &*it;
  return nullptr;
}

// Squares outside the map count as not drivable, so callers can probe neighbours at the edge
// without a bounds check of their own.
bool DistrictMap::drivable(int c, int r) const {
  if (!inside(c, r)) return false;
  Ground k = at(c, r).kind;
  return k == Ground::Road || k == Ground::Bridge;
}

bool DistrictMap::hasSidewalk(int c, int r) const {
  if (!inside(c, r)) return false;
  Ground k = at(c, r).kind;
  return k == Ground::Building || k == Ground::Park || k == Ground::Plaza;
}

// A bridge counts as water too, because the river runs on beneath it; a bridge square is therefore
// both water and drivable.
bool DistrictMap::isWater(int c, int r) const {
  if (!inside(c, r)) return false;
  Ground k = at(c, r).kind;
  return k == Ground::Water || k == Ground::Bridge;
}

// The result is indexed by the Heading's numeric value. Neighbours beyond the map's edge come out
// false.
std::array<bool, 4> DistrictMap::roadNeighbours(int c, int r) const {
  std::array<bool, 4> n{};
  for (Heading h : kHeadings) n[static_cast<size_t>(h)] = drivable(c + columnStep(h), r + rowStep(h));
  return n;
}

// Straight means exactly two road neighbours, opposite each other: north and south, or east and
// west. A bend also has two but fails the pairing, and a T-junction has three. This relies on
// opposite headings being two apart in value. Only the neighbours are looked at, so callers must
// check separately that the square itself is drivable.
bool DistrictMap::isStraight(int c, int r) const {
  auto n = roadNeighbours(c, r);
  int count = n[0] + n[1] + n[2] + n[3];
  return count == 2 && ((n[0] && n[2]) || (n[1] && n[3]));
}

// True for both directions of a straight road: one that runs north also runs south, since both
// neighbours are roads.
bool DistrictMap::runsAlong(int c, int r, Heading h) const {
  if (!drivable(c, r) || !isStraight(c, r)) return false;
  return roadNeighbours(c, r)[static_cast<size_t>(h)];
}

glm::vec3 DistrictMap::centre(int c, int r) const {
  return centre(static_cast<float>(c), static_cast<float>(r));
}

// The map is centred on the origin, and z falls as the row grows, so row 0 has the largest z. With
// 10 columns and 10 rows, square 0,0 lies at x = -4.5 and z = +4.5 tiles. Fractions give points
// between centres: column 2.5 is the border between columns 2 and 3.
glm::vec3 DistrictMap::centre(float c, float r) const {
  return {(c + 0.5f - static_cast<float>(width_) * 0.5f) * kTile, 0.0f,
          (static_cast<float>(height_) * 0.5f - r - 0.5f) * kTile};
}

DistrictMap DistrictMap::read(const TextInput& in) {
  DistrictMap m;
  const auto& lines = in.lines();
  bool haveMap = false;
  // Parses the four corner numbers starting at word first, and demands that nothing follows them.
  // Both corners belong to the area, so equal first and last values make it one square wide. With
  // first = 2, word 1 becomes the area's name.
  auto area = [&](const InputLine& line, size_t first, const char* usage) {
    in.expectWords(line, first + 4, first + 4, usage);
    Area a;
    a.name = first > 1 ? line.words[1] : line.words[0];
    a.col0 = in.integer(line, first, "first column");
    a.row0 = in.integer(line, first + 1, "first row");
    a.col1 = in.integer(line, first + 2, "last column");
    a.row1 = in.integer(line, first + 3, "last row");
    a.line = line.number;
    // Must come before the bounds check, which needs the width and height that readMap sets.
    if (!haveMap) in.fail(line, "areas come after the map");
    if (!m.inside(a.col0, a.row0) || !m.inside(a.col1, a.row1))
      in.fail(line, "the area reaches outside the map (" + std::to_string(m.width_) + " columns, " +
                        std::to_string(m.height_) + " rows)");
    if (a.col1 < a.col0 || a.row1 < a.row0) in.fail(line, "the last square comes before the first");
    return a;
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const InputLine& line = lines[i];
    if (line.words.empty()) continue;
    const std::string& key = line.words[0];
    if (key == "seed") {
      in.expectWords(line, 2, 2, "seed NUMBER");
      m.seed_ = static_cast<uint32_t>(in.integer(line, 1, "seed"));
    } else if (key == "lamps") {
      in.expectWords(line, 2, 2, "lamps SPACING (squares between street lamps)");
      m.lampSpacing_ = in.integer(line, 1, "lamp spacing");
      if (m.lampSpacing_ < 1) in.fail(line, "lamp spacing: at least 1");
    } else if (key == "facades") {
      // Assigns rather than appends, so a second line of this kind replaces the colours of the
      // first.
      m.facades_ = readColours(in, line);
    } else if (key == "roofs") {
      m.roofs_ = readColours(in, line);
    } else if (key == "map") {
      in.expectWords(line, 1, 1, "map (then the rows, then end)");
      if (haveMap) in.fail(line, "a second map");
      // readMap moves i forward to the 'end' line; the loop's own step then goes past it, so map
      // rows are never read as keywords.
      m.readMap(in, i);
      haveMap = true;
    } else if (key == "zone") {
      if (line.words.size() < 2 || (line.words[1] != "city" && line.words[1] != "offroad"))
        in.fail(line, "expected: zone city|offroad FIRSTCOL FIRSTROW LASTCOL LASTROW");
      Area a = area(line, 2, "zone city|offroad FIRSTCOL FIRSTROW LASTCOL LASTROW");
      (line.words[1] == "city" ? m.cityZones_ : m.offroadZones_).push_back(a);
    } else if (key == "district") {
      const char* usage = "district stucco|brick|glass|docks FIRSTCOL FIRSTROW LASTCOL LASTROW [#rrggbb ...]";
      if (line.words.size() < 6) in.fail(line, std::string("expected: ") + usage);
      District d;
      auto style = parseStyle(line.words[1]);
      if (!style) in.fail(line, "style: expected stucco, brick, glass or docks, got '" + line.words[1] + "'");
      d.style = *style;
      // area insists on exactly six words, so it gets a copy without the optional colours; the
      // full line is still needed for them below.
      InputLine head = line;
      head.words.resize(6);
      d.area = area(head, 2, usage);
      if (line.words.size() > 6) d.facades = readColours(in, line, 6);
      m.districts_.push_back(d);
    } else if (key == "activity") {
      Area a = area(line, 2, "activity NAME FIRSTCOL FIRSTROW LASTCOL LASTROW");
      for (const Area& other : m.activityZones_)
        if (other.name == a.name) in.fail(line, "a second activity zone named '" + a.name + "'");
      m.activityZones_.push_back(a);
    } else if (key == "busstop") {
      in.expectWords(line, 4, 4, "busstop COLUMN ROW HEADING");
      if (!haveMap) in.fail(line, "bus stops come after the map");
      BusStopMark s;
      s.col = in.integer(line, 1, "column");
      s.row = in.integer(line, 2, "row");
      auto h = parseHeading(line.words[3]);
      if (!h) in.fail(line, "heading: expected north, east, south or west, got '" + line.words[3] + "'");
      s.heading = *h;
      s.line = line.number;
      // runsAlong goes first because it also rejects squares outside the map, so at is reached
      // only for valid ones. The test for Road then rules out bridges, which runsAlong accepts.
      if (!m.runsAlong(s.col, s.row, s.heading) || m.at(s.col, s.row).kind != Ground::Road)
        in.fail(line, "the bus stop at " + where(s.col, s.row) + " is not on a straight road running " +
                          nameOf(s.heading));
      // The stop belongs to the right-hand side of its heading, so only the neighbouring square on
      // that side needs a sidewalk.
      Heading side = rightOf(s.heading);
      if (!m.hasSidewalk(s.col + columnStep(side), s.row + rowStep(side)))
        in.fail(line, "the bus stop at " + where(s.col, s.row) + " has no sidewalk on its " + nameOf(side) +
                          " side");
      m.busStops_.push_back(s);
    } else if (key == "circuit") {
      if (!haveMap) in.fail(line, "circuits come after the map");
      if (line.words.size() < 5) in.fail(line, "expected: circuit CARS COL,ROW COL,ROW COL,ROW ...");
      Circuit c;
      c.cars = in.integer(line, 1, "number of cars");
      if (c.cars < 1 || c.cars > 8) in.fail(line, "number of cars: 1 to 8");
      c.line = line.number;
      // Destinations begin at word 2, hence w - 1 in the messages. The five-word minimum above
      // means at least three of them.
      for (size_t w = 2; w < line.words.size(); ++w) {
        const std::string& p = line.words[w];
        size_t comma = p.find(',');
        int col = 0, row = 0;
        char* end = nullptr;
        bool ok = comma != std::string::npos;
        if (ok) {
          col = static_cast<int>(std::strtol(p.c_str(), &end, 10));
          ok = end == p.c_str() + comma;
        }
        if (ok) {
          row = static_cast<int>(std::strtol(p.c_str() + comma + 1, &end, 10));
          // The second test catches a missing row, as in '3,': strtol then converts nothing and
          // leaves end at the end of the word, which the first test alone would accept.
          ok = end == p.c_str() + p.size() && comma + 1 < p.size();
        }
        if (!ok)
          in.fail(line, "destination " + std::to_string(w - 1) + ": expected COL,ROW, got '" + p + "'");
        // Both tests are needed, as isStraight ignores the square itself: grass between two roads
        // would pass it. Unlike bus stops, destinations may lie on a bridge.
        if (!m.drivable(col, row) || !m.isStraight(col, row))
          in.fail(line, "destination " + std::to_string(w - 1) + " at " + where(col, row) +
                            " is not on a straight road");
        c.squares.push_back({col, row});
      }
      m.circuits_.push_back(c);
    } else {
      in.fail(line, "unknown line '" + key + "'");
    }
  }
  // Required lines can be missed only once everything has been read, so these errors are reported
  // at the end of the input.
  if (!haveMap) in.fail(static_cast<int>(lines.size()), "no map (a 'map' line, the rows, an 'end' line)");
  if (m.facades_.empty()) in.fail(static_cast<int>(lines.size()), "no facades line (building colours)");
  if (m.roofs_.empty()) in.fail(static_cast<int>(lines.size()), "no roofs line (roof colours)");
  if (m.activityZones_.empty())
    in.fail(static_cast<int>(lines.size()), "no activity zone (the city life stands still without one)");
  return m;
}

// Reads the rows between 'map' and 'end'. On entry i is the 'map' line, on return the 'end' line;
// read depends on this to carry on.
void DistrictMap::readMap(const TextInput& in, size_t& i) {
  const auto& lines = in.lines();
  firstMapLine_ = lines[i].number + 1;
  std::vector<const InputLine*> rows;
  for (++i; i < lines.size(); ++i) {
    // Rows use the raw text with only trailing blanks removed. Leading blanks still count as
    // squares, and an empty line counts as a row instead of being skipped.
    std::string row = lines[i].raw;
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    if (row == "end") break;
    rows.push_back(&lines[i]);
  }
  if (i >= lines.size()) in.fail(static_cast<int>(lines.size()), "the map has no 'end' line");
  if (rows.size() < 3) in.fail(firstMapLine_, "the map needs at least three rows");
  height_ = static_cast<int>(rows.size());
  for (int r = 0; r < height_; ++r) {
    std::string row = rows[static_cast<size_t>(r)]->raw;
    while (!row.empty() && (row.back() == ' ' || row.back() == '\t')) row.pop_back();
    // The first row fixes the width, and every later row must match it.
    if (r == 0) width_ = static_cast<int>(row.size());
    if (static_cast<int>(row.size()) != width_)
      in.fail(mapLine(r), "map row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                              " squares; the first row has " + std::to_string(width_));
    for (int c = 0; c < width_; ++c) {
      char ch = row[static_cast<size_t>(c)];
      Square s;
      switch (ch) {
        case '#':
          s.kind = Ground::Road;
          break;
        case 'C':
          s.kind = Ground::Road;
          s.checkpoint = true;
          break;
        case 'z':
          s.kind = Ground::Road;
          s.crossing = true;
          break;
        case '=':
          s.kind = Ground::Bridge;
          break;
        case 'P':
          s.kind = Ground::Park;
          break;
        case 't':
          s.kind = Ground::Trees;
          break;
        case '.':
          s.kind = Ground::Plaza;
          break;
        case 'g':
          s.kind = Ground::Grass;
          break;
        case '~':
          s.kind = Ground::Water;
          break;
        case 'x':
          s.kind = Ground::Pit;
          break;
        default:
          if (ch >= '1' && ch <= '9') {
            s.kind = Ground::Building;
            s.storeys = ch - '0';
          } else {
            in.fail(mapLine(r), "map " + where(c, r) + ": '" + std::string(1, ch) +
                                    "' is not a map square (see the legend at the top of the file)");
          }
      }
      // Squares are stored row by row, left to right: with 10 columns, column 3 of row 2 has index
      // 23. The equal row lengths checked above keep this regular.
      squares_.push_back(s);
    }
  }
  // Has to wait until all squares are stored, since it looks at neighbours in the rows below as
  // well.
  checkRoads(in);
}

void DistrictMap::checkRoads(const TextInput& in) const {
  for (int r = 0; r < height_; ++r)
    for (int c = 0; c < width_; ++c) {
      if (!drivable(c, r)) continue;
      const Square& s = at(c, r);
      auto n = roadNeighbours(c, r);
      int count = n[0] + n[1] + n[2] + n[3];
      if (count == 0) in.fail(mapLine(r), "map " + where(c, r) + ": a road square joins no other road");
      if (count == 1)
        in.fail(mapLine(r),
                "map " + where(c, r) + ": a dead end (roads must join up so traffic can go round)");
      // Testing right, below and diagonal from each road square finds every two-by-two block at
      // its top left corner.
      if (drivable(c + 1, r) && drivable(c, r + 1) && drivable(c + 1, r + 1))
        in.fail(mapLine(r),
                "map " + where(c, r) + ": four road squares in a square (roads are one square wide)");
      bool straight = isStraight(c, r);
      if (s.kind == Ground::Bridge) {
        if (!straight) in.fail(mapLine(r), "map " + where(c, r) + ": a bridge must run straight");
        // The sides of a bridge are over water; its ends land on a road or the next span.
        Heading along = n[0] ? Heading::North : Heading::East;
        // The bridge is known to be straight here, so a road to the north means it runs
        // north-south, and otherwise east-west. isWater is false outside the map, so a bridge
        // lying along the map's edge is refused.
        for (Heading side : {rightOf(along), leftOf(along)})
          if (!isWater(c + columnStep(side), r + rowStep(side)) ||
              drivable(c + columnStep(side), r + rowStep(side)))
            in.fail(mapLine(r), "map " + where(c, r) + ": a bridge needs water on both sides");
      }
      // Dead ends were refused above, so what this still catches is bends and junctions.
      if (s.checkpoint && !straight)
        in.fail(mapLine(r), "map " + where(c, r) + ": a checkpoint must be on a straight road");
      if (s.crossing && !straight)
        in.fail(mapLine(r), "map " + where(c, r) + ": a zebra crossing must be on a straight road");
    }
}

}  // namespace citybuilder
