// Laying out a 200-character paragraph of the game's kind (Chinese with punctuation, a number
// and a Latin word) in a wrapping native text field: the field's layout (shaping and the
// Unicode line-breaking rules) against the greedy layout the field used before them, kept here
// as the reference: words between spaces placed while they fit, a word wider than the line
// broken between any two characters, each character measured on its own. Each case also gives
// the heap its workload takes (held_MB, heap_peak_MB: bench::WorkloadMemory).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/text/FontFace.h"
#include "host/text/TextField.h"

#include "WorkloadMemory.h"

namespace {

using host::text::FontFace;

constexpr double kWidth = 300;
constexpr double kSize = 20;

// 200 characters.
std::string paragraph() {
  std::string text;
  const char* sentence = "勇者们，今天我们要穿过森林（很危险！），在12点前找到村长“老王”。";
  while (host::text::decodeCharacters(text).size() < 180) text += sentence;
  text += "准备好了吗？Let's go!";
  std::u32string characters = host::text::decodeCharacters(text);
  characters.resize(200);
  std::string out;
  for (char32_t c : characters) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct GreedyLine {
  std::u32string characters;
  double width;
};

// The former layout of one paragraph, wrapped.
std::vector<GreedyLine> greedyLayout(const std::string& text, double available) {
  FontFace* font = FontFace::embedded();
  auto advanceOf = [&](char32_t c) { return font ? font->advance(c, kSize) : kSize * 0.5; };
  std::vector<GreedyLine> lines;
  auto finishLine = [&](std::u32string characters) {
    while (!characters.empty() && characters.back() == U' ') characters.pop_back();
    double width = 0;
    for (char32_t c : characters) width += advanceOf(c);
    lines.push_back({std::move(characters), width});
  };
  const std::u32string p = host::text::decodeCharacters(text);
  std::u32string line;
  double lineWidth = 0;
  size_t i = 0;
  while (i < p.size()) {
    size_t end = i;
    while (end < p.size() && p[end] == U' ') ++end;
    while (end < p.size() && p[end] != U' ') ++end;
    double wordWidth = 0;
    for (size_t k = i; k < end; ++k) wordWidth += advanceOf(p[k]);
    if (lineWidth + wordWidth <= available || line.empty()) {
      if (lineWidth + wordWidth > available) {
        for (size_t k = i; k < end; ++k) {
          const double w = advanceOf(p[k]);
          if (!line.empty() && lineWidth + w > available) {
            finishLine(std::move(line));
            line.clear();
            lineWidth = 0;
            if (p[k] == U' ') continue;
          }
          line.push_back(p[k]);
          lineWidth += w;
        }
      } else {
        line.append(p, i, end - i);
        lineWidth += wordWidth;
      }
      i = end;
    } else {
      finishLine(std::move(line));
      line.clear();
      lineWidth = 0;
      while (i < p.size() && p[i] == U' ') ++i;
    }
  }
  finishLine(std::move(line));
  return lines;
}

void BM_GreedyReference(benchmark::State& state) {
  bench::WorkloadMemory memory;
  const std::string text = paragraph();
  size_t lines = 0;
  for (auto _ : state) {
    auto laid = greedyLayout(text, kWidth - 4);
    lines = laid.size();
    benchmark::DoNotOptimize(laid);
  }
  state.counters["lines"] = static_cast<double>(lines);
  memory.reportTo(state);
}
BENCHMARK(BM_GreedyReference);

void BM_ShapedLayout(benchmark::State& state) {
  bench::WorkloadMemory memory;
  const std::string text = paragraph();
  auto field = host::make<host::text::TextField>();
  field->setDefaultTextFormat(host::make<host::text::TextFormat>("", kSize, 0));
  field->setWordWrap(true);
  field->setWidth(kWidth);
  for (auto _ : state) {
    field->setText(text);
    benchmark::DoNotOptimize(field->textHeight());
  }
  state.counters["lines"] = field->numLines();
  memory.reportTo(state);
}
BENCHMARK(BM_ShapedLayout);

}  // namespace

BENCHMARK_MAIN();
