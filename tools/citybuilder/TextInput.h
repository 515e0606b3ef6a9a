#pragma once
// TextInput: the line-by-line reading shared by the district map and the levels file. A line is split into
// words at spaces; a word in double quotes may hold spaces. '#' followed by a space starts a comment
// (outside quotes; "#d9c7a7" is a word). Every
// reading error is an InputError naming the file and the line.
#include <filesystem>
#include <string>
#include <vector>

#include "InputError.h"

namespace citybuilder {

struct InputLine {
  int number = 0;   // 1-based
  std::string raw;  // the line as written, without its end
  std::vector<std::string> words;
};

class TextInput {
 public:
  // Reads `file`; `label` is how errors name it (content/city/district.txt).
  TextInput(const std::filesystem::path& file, std::string label);
  // For tests: the text itself.
  static TextInput fromText(std::string text, std::string label);

  const std::string& label() const { return label_; }
  const std::vector<InputLine>& lines() const { return lines_; }

  [[noreturn]] void fail(const InputLine& line, const std::string& problem) const;
  [[noreturn]] void fail(int line, const std::string& problem) const;

  // Word readers: each names what it expected when the word does not fit.
  int integer(const InputLine& line, size_t word, const char* what) const;
  float number(const InputLine& line, size_t word, const char* what) const;
  void expectWords(const InputLine& line, size_t min, size_t max, const char* usage) const;

 private:
  TextInput() = default;
  void split(const std::string& text);

  std::string label_;
  std::vector<InputLine> lines_;
};

}  // namespace citybuilder
