// vgfogmask: renders an ASCII unlock grid as the island's fog mask, for looking at masks and for
// golden-image tests. Built with the tests only.
//
//   vgfogmask <grid.txt> <out.png> [--size N] [--border N] [--fade R] [--dilation R]
//             [--circular R] [--no-neighbours]
//
// The grid file holds one text line per row, the first line the top row: "#" is an unlocked
// cell, any other character a fogged one; lines shorter than the longest are fogged beyond
// their end. The mask is built by the fog component with its defaults unless an option says
// otherwise (size: the texture's side in pixels) and written as a grey PNG, top row first.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loop/Runtime.h"
#include "engine/render/ImageConversion.h"
#include "engine/scene/Scenode.h"
#include "island/fog/ZireIslandFog.h"

namespace {

constexpr std::size_t kMaxSide = 4096;

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

int Usage() {
  std::cerr << "usage: vgfogmask <grid.txt> <out.png> [--size N] [--border N] [--fade R] [--dilation R] "
               "[--circular R] [--no-neighbours]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string gridPath = argv[1];
  const std::string outPath = argv[2];
  // The options start from the component's own defaults.
  vg::engine::Runtime runtime;
  vg::engine::Ref<vg::engine::Scenode> node = vg::engine::Scenode::Create("Fog");
  auto* fog = node->AddComponent<vg::island::ZireIslandFog>();
  for (int i = 3; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--no-neighbours") {
      fog->SetEnableDilation(false);
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string_view value = argv[++i];
    bool ok = false;
    if (option == "--size") ok = ParseNumber(value, fog->outputTextureSize) && fog->outputTextureSize >= 1;
    else if (option == "--border") ok = ParseNumber(value, fog->borderSize) && fog->borderSize >= 0;
    else if (option == "--fade") ok = ParseNumber(value, fog->fadeRadiusCells) && fog->fadeRadiusCells >= 0;
    else if (option == "--dilation") ok = ParseNumber(value, fog->circularDilationRadiusCells) && fog->circularDilationRadiusCells >= 0;
    else if (option == "--circular") ok = ParseNumber(value, fog->circularFadeRadiusCells) && fog->circularFadeRadiusCells >= 0;
    if (!ok) {
      std::cerr << "vgfogmask: bad option " << option << " " << value << "\n";
      return 2;
    }
  }

  std::ifstream in(gridPath);
  if (!in) {
    std::cerr << "vgfogmask: cannot read " << gridPath << "\n";
    return 1;
  }
  std::vector<std::string> lines;
  std::size_t w = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxSide || lines.size() >= kMaxSide) {
      std::cerr << "vgfogmask: the grid exceeds " << kMaxSide << " cells a side\n";
      return 1;
    }
    w = std::max(w, line.size());
    lines.push_back(std::move(line));
  }
  const std::size_t h = lines.size();
  if (w == 0 || h == 0) {
    std::cerr << "vgfogmask: " << gridPath << " holds no cells\n";
    return 1;
  }
  // Index y × w + x with y up: the first line is the top row.
  std::vector<int> cells(w * h, 0);
  for (std::size_t row = 0; row < h; ++row) {
    const std::size_t y = h - 1 - row;
    for (std::size_t x = 0; x < lines[row].size(); ++x) cells[y * w + x] = lines[row][x] == '#' ? 1 : 0;
  }

  fog->UpdateUnlockArea(cells, static_cast<std::int64_t>(w), static_cast<std::int64_t>(h));
  fog->RebuildAndApply();
  const vg::engine::Ref<vg::engine::Texture2D>& mask = fog->runtimeMaskTexture();
  if (!mask) {
    std::cerr << "vgfogmask: no mask was built\n";
    return 1;
  }
  // Grey levels, opaque, so the picture shows the mask as it is.
  vg::engine::Ref<vg::engine::Texture2D> grey = vg::engine::Texture2D::Create(mask->width(), mask->height());
  const auto bytes = mask->GetRawTextureData();
  std::vector<vg::engine::Color32> pixels(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) pixels[i] = vg::engine::Color32(bytes[i], bytes[i], bytes[i], 255);
  grey->SetPixels32(pixels);
  const std::vector<std::uint8_t> png = vg::engine::ImageConversion::EncodeToPNG(*grey);
  std::ofstream out(outPath, std::ios::binary);
  if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
    std::cerr << "vgfogmask: cannot write " << outPath << "\n";
    return 1;
  }
  std::cout << "vgfogmask: " << w << " x " << h << " cells -> " << mask->width() << " x " << mask->height() << " "
            << outPath << "\n";
  return 0;
}
