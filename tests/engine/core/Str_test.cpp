// Text helpers: the UTF-8 check that guards every place a text goes into JSON (whose writer throws on a
// malformed sequence).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Str.h"

namespace {

TEST(Str, InvalidUtf8AtFindsTheFirstByteTheJsonWriterWouldRefuse) {
  const size_t none = std::string_view::npos;
  struct Case {
    std::string text;
    size_t at;
  };
  for (const Case& c : std::vector<Case>{
           {"", none},
           {"plain ascii", none},
           {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x95", none},  // 2-, 3- and 4-byte forms
           {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", none},               // U+FFFF, U+10FFFF
           {"ab\xFF", 2},                                        // never a UTF-8 byte
           {"a\x80", 1},                                         // a continuation with no lead
           {"\xC0\xAF", 0},                                      // overlong '/'
           {"\xE0\x80\xAF", 0},                                  // overlong, 3 bytes
           {"\xF0\x80\x80\xAF", 0},                              // overlong, 4 bytes
           {"x\xED\xA0\x80", 1},                                 // a surrogate
           {"\xF4\x90\x80\x80", 0},                              // past U+10FFFF
           {"ok \xE2\x82", 3},                                   // cut short at the end
           {"\xC3(", 0},                                         // a lead followed by ASCII
       }) {
    EXPECT_EQ(eng::invalidUtf8At(c.text), c.at) << testing::PrintToString(c.text);
    // The writer agrees: what passes dumps, what fails would have thrown.
    bool dumps = true;
    try {
      (void)nlohmann::json(c.text).dump();
    } catch (const nlohmann::json::type_error&) {
      dumps = false;
    }
    EXPECT_EQ(dumps, c.at == none) << testing::PrintToString(c.text);
  }
}

}  // namespace
