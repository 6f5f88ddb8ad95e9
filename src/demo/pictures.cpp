#include "demo/pictures.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace tav::demo {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

}  // namespace

// A building under a sky: sky and ground, the walls with rows of windows, a
// pitched roof, each picture's colours moved by `variant` so the projects'
// pictures differ. Written as an uncompressed 24-bit bitmap, which every
// picture viewer reads (and the project's file dialog offers first).
bool WriteProjectPicture(const std::string& path, int variant) {
  constexpr int W = 320, H = 200;
  const Rgb sky{150, 195, 235}, ground{95, 140, 70}, glass{60, 90, 130};
  const Rgb walls[] = {{205, 170, 125}, {190, 190, 185}, {170, 90, 70}, {230, 220, 190}};
  const Rgb roofs[] = {{120, 50, 40}, {70, 70, 80}, {60, 80, 60}, {140, 100, 60}};
  const Rgb wall = walls[variant % 4], roof = roofs[(variant / 4) % 4];
  const int storeys = 2 + variant % 3;
  const int groundY = 160, wallTop = groundY - storeys * 28, left = 70, right = 250;
  auto pixel = [&](int x, int y) -> Rgb {
    if (y >= groundY) return ground;
    if (x >= left && x < right && y >= wallTop) {
      const int cx = (x - left) % 30, cy = (y - wallTop) % 28;
      if (cx >= 9 && cx < 21 && cy >= 7 && cy < 21) return glass;
      return wall;
    }
    // The roof: a triangle over the walls, its eaves a little wider.
    const int mid = (left + right) / 2, half = (right - left) / 2 + 10, height = 50;
    if (y < wallTop && y >= wallTop - height) {
      const int reach = half * (y - (wallTop - height)) / height;
      if (x >= mid - reach && x < mid + reach) return roof;
    }
    return sky;
  };
  const uint32_t row = (W * 3 + 3) & ~3u, size = 54 + row * H;
  std::vector<uint8_t> out;
  out.reserve(size);
  out.push_back('B');
  out.push_back('M');
  put32(out, size);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, W);
  put32(out, H);
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);
  put32(out, row * H);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = H - 1; y >= 0; --y) {  // bottom-up
    for (int x = 0; x < W; ++x) {
      const Rgb p = pixel(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    for (uint32_t pad = W * 3; pad < row; ++pad) out.push_back(0);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

}  // namespace tav::demo
