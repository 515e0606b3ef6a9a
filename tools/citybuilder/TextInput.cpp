/*
 * Turns text into numbered lines of words, then lets callers read those words by index as checked
 * values. Both ways of making a TextInput end in split, which keeps an entry even for blank and
 * comment lines, with no words in it. Mismatches go through fail, which throws, so the code after
 * a failed check never runs.
 */
#include "TextInput.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace citybuilder {

TextInput::TextInput(const std::filesystem::path& file, std::string label) : label_(std::move(label)) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputError(label_, 0, "cannot read the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  split(ss.str());
}

TextInput TextInput::fromText(std::string text, std::string label) {
  TextInput t;
  // The label must be set before splitting, because an unclosed quote already throws an error that
  // carries it.
  t.label_ = std::move(label);
  t.split(text);
  return t;
}

void TextInput::split(const std::string& text) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // The file is read in binary, so a CRLF ending leaves a '\r' that would otherwise stick to the
    // last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    InputLine line;
    line.number = number;
    line.raw = raw;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      if (quoted) {
        if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
        continue;
      }
      // A comment is '#' starting a word and followed by a space (or the end): "#d9c7a7" is a word.
      bool nextBlank = i + 1 >= raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t';
      if (c == '#' && !inWord && nextBlank) break;
      if (c == '"') {
        // Marking the word as begun here makes "" an empty word instead of nothing. A quote may
        // also open mid-word: ab"c d"e gives the single word abc de.
        quoted = inWord = true;
      } else if (c == ' ' || c == '\t') {
        if (inWord) line.words.push_back(word);
        word.clear();
        inWord = false;
      } else {
        word += c;
        inWord = true;
      }
    }
    // Quotes cannot run on to the next line, as the state starts afresh for each one.
    if (quoted) fail(line, "a quoted text is not closed");
    if (inWord) line.words.push_back(word);
    lines_.push_back(std::move(line));
  }
}

void TextInput::fail(const InputLine& line, const std::string& problem) const {
  throw InputError(label_, line.number, problem);
}

void TextInput::fail(int line, const std::string& problem) const {
  throw InputError(label_, line, problem);
}

int TextInput::integer(const InputLine& line, size_t word, const char* what) const {
  if (word >= line.words.size()) fail(line, std::string("missing ") + what);
  const std::string& w = line.words[word];
  int value = 0;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
  // Parsing must use up the whole word: 12x stops at the x and fails. A value too large for int
  // sets ec and gets the same message.
  if (ec != std::errc() || end != w.data() + w.size())
    fail(line, std::string(what) + ": expected a whole number, got '" + w + "'");
  return value;
}

float TextInput::number(const InputLine& line, size_t word, const char* what) const {
  if (word >= line.words.size()) fail(line, std::string("missing ") + what);
  const std::string& w = line.words[word];
  // from_chars for floats is missing from older standard libraries; strtof with a full-match test.
  char* end = nullptr;
  float value = std::strtof(w.c_str(), &end);
  // An empty word needs its own test: strtof consumes nothing, so end equals both the start and
  // the end of the word.
  if (w.empty() || end != w.c_str() + w.size())
    fail(line, std::string(what) + ": expected a number, got '" + w + "'");
  return value;
}

// Both bounds are inclusive and count every word on the line, the first one too.
void TextInput::expectWords(const InputLine& line, size_t min, size_t max, const char* usage) const {
  if (line.words.size() < min || line.words.size() > max) fail(line, std::string("expected: ") + usage);
}

}  // namespace citybuilder
