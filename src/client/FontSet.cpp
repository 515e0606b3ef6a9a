/*
 * Loads one font file into the ImGui atlas at four sizes and sets text in a rectangle with them.
 * load fills the list of sizes and fonts in rising order; draw asks pick for a font, measures with
 * it, cuts the text into lines and adds them to the draw list from top to bottom. Call load before
 * drawing, as pick can otherwise give just ImGui's current font.
 */
#include "client/FontSet.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "engine/platform/Log.h"

namespace client {

namespace {
ImU32 packed(const eng::Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
}  // namespace

void FontSet::load() {
  ImGuiIO& io = ImGui::GetIO();
  fonts_.clear();
  std::error_code ec;
  if (std::filesystem::exists(kFontFile, ec)) {
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    // Latin-1, and the punctuation, currency signs, arrows and shapes that buttons and texts use for
    // symbols (the driving panel's triangles, a bullet, an ellipsis, a star). The table must outlive
    // the atlas build.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x20A0, 0x20BF, 0x2190, 0x21FF,
                                      0x25A0, 0x25FF, 0x2605, 0x2606, 0x2713, 0x2717, 0};
    for (float size : {16.0f, 28.0f, 48.0f, 80.0f})
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(kFontFile, size, &config, kRanges))
        fonts_.emplace_back(size, f);
  }
  if (fonts_.empty()) {
    eng::Log::warning(std::string(kFontFile) + ": cannot read the font; texts use the built-in font");
    fonts_.emplace_back(13.0f, io.Fonts->AddFontDefault());
  }
}

// Takes the first size that is at least 90% of the wanted one, so slight enlarging is preferred to
// shrinking a much bigger font; this relies on the rising order. With all four sizes loaded, 30
// pixels gives 28 (limit 27), and 100 gives the last, 80.
ImFont* FontSet::pick(float pixels) const {
  if (fonts_.empty()) return ImGui::GetFont();
  for (auto& [size, font] : fonts_)
    if (size >= pixels * 0.9f) return font;
  return fonts_.back().second;
}

void FontSet::draw(ImDrawList& list, std::string_view text, const eng::ScreenRect& rect, float pixels,
                   const eng::Color& color, eng::TextAlignment alignment) const {
  if (text.empty() || pixels <= 0.5f || color.a <= 0.0f) return;
  ImFont* font = pick(pixels);
  auto width = [&](std::string_view s) {
    return font->CalcTextSizeA(pixels, 1e9f, 0.0f, s.data(), s.data() + s.size()).x;
  };
  // Break into lines: at "\n", and at the last space that keeps a line inside the width.
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The <= lets a closing newline count: "a\n" gives "a" and an empty line.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view para =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // A width of zero or less turns wrapping off.
    while (!para.empty() && rect.w > 0 && width(para) > rect.w) {
      size_t cut = std::string_view::npos;
      for (size_t i = para.find(' '); i != std::string_view::npos; i = para.find(' ', i + 1)) {
        if (width(para.substr(0, i)) > rect.w) break;
        cut = i;
      }
      if (cut == std::string_view::npos || cut == 0) break;  // one long word: let it run over
      lines.push_back(para.substr(0, cut));
      para = para.substr(cut + 1);
    }
    lines.push_back(para);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  const float lineHeight = pixels * 1.15f;
  // No gap follows the last line: two lines at 20 pixels take 2 * 23 - 3 = 43.
  const float total = lineHeight * static_cast<float>(lines.size()) - (lineHeight - pixels);
  // The nine alignments run row by row, so 5 is column 2, row 1: right, middle.
  const int a = static_cast<int>(alignment);
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float y = rect.y;
  if (row == 1) y = rect.y + (rect.h - total) * 0.5f;
  if (row == 2) y = rect.y + rect.h - total;
  const ImU32 col = packed(color);
  for (std::string_view line : lines) {
    const float w = width(line);
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.w - w) * 0.5f;
    if (column == 2) x = rect.x + rect.w - w;
    list.AddText(font, pixels, ImVec2(std::floor(x), std::floor(y)), col, line.data(),
                 line.data() + line.size());
    y += lineHeight;
  }
}

}  // namespace client
