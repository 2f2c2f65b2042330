// tharlen-logo: draws the engine's logo, the 100x50 picture that GUIs show
// beside the clock, and writes it as a PNG file.
//
//   tharlen-logo FILE.png
//
// A cream king on a green field above the engine's name in a small pixel
// font, with a thin frame.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 100;
constexpr int HEIGHT = 50;

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb FIELD_TOP{58, 90, 64};
constexpr Rgb FIELD_BOTTOM{30, 47, 34};
constexpr Rgb CREAM{240, 230, 200};
constexpr Rgb OUTLINE{20, 28, 22};
constexpr Rgb FRAME{200, 180, 120};

// ---- The picture ------------------------------------------------------------------

class Picture {
 public:
  Picture() : pixels_(WIDTH * HEIGHT) {}
  void Set(int x, int y, Rgb colour) {
    if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) pixels_[y * WIDTH + x] = colour;
  }
  Rgb Get(int x, int y) const { return pixels_[y * WIDTH + x]; }

 private:
  std::vector<Rgb> pixels_;
};

uint8_t Blend(uint8_t a, uint8_t b, int y) { return static_cast<uint8_t>(a + (b - a) * y / (HEIGHT - 1)); }

void DrawField(Picture& picture) {
  for (int y = 0; y < HEIGHT; ++y) {
    const Rgb colour{Blend(FIELD_TOP.r, FIELD_BOTTOM.r, y), Blend(FIELD_TOP.g, FIELD_BOTTOM.g, y),
                     Blend(FIELD_TOP.b, FIELD_BOTTOM.b, y)};
    for (int x = 0; x < WIDTH; ++x) picture.Set(x, y, colour);
  }
  for (int x = 0; x < WIDTH; ++x) {
    picture.Set(x, 0, FRAME);
    picture.Set(x, HEIGHT - 1, FRAME);
  }
  for (int y = 0; y < HEIGHT; ++y) {
    picture.Set(0, y, FRAME);
    picture.Set(WIDTH - 1, y, FRAME);
  }
}

// The king, row by row from the top of the cross: the half width of the
// filled span around the middle column.
constexpr int KING_HALF_WIDTHS[] = {2, 2, 2, 6, 6, 6, 2, 2, 5, 9,  11, 12, 12, 11, 10,
                                    9, 8, 7, 7, 7, 7, 10, 10, 7, 8, 9, 11, 13, 13};
constexpr int KING_TOP = 3;
constexpr int KING_MIDDLE = WIDTH / 2;

// Cream inside, and a dark edge wherever the king meets the field.
void DrawKing(Picture& picture) {
  std::vector<bool> inside(WIDTH * HEIGHT, false);
  int row = KING_TOP;
  for (int half : KING_HALF_WIDTHS) {
    for (int x = KING_MIDDLE - half; x <= KING_MIDDLE + half; ++x) inside[row * WIDTH + x] = true;
    ++row;
  }
  auto in = [&inside](int x, int y) { return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT && inside[y * WIDTH + x]; };
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      if (!in(x, y)) continue;
      const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
      picture.Set(x, y, edge ? OUTLINE : CREAM);
    }
  }
}

// A 5x7 font for the letters of the name; each row is five bits, the
// leftmost column in the highest.
struct Glyph {
  char ch;
  uint8_t rows[7];
};
constexpr Glyph GLYPHS[] = {
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
};
constexpr int SCALE = 2;
constexpr int ADVANCE = 6 * SCALE;  // five columns and a gap

const Glyph* FindGlyph(char ch) {
  for (const Glyph& glyph : GLYPHS) {
    if (glyph.ch == ch) return &glyph;
  }
  return nullptr;
}

void DrawText(Picture& picture, const std::string& text, int top) {
  const int width = static_cast<int>(text.size()) * ADVANCE - SCALE;
  int left = (WIDTH - width) / 2;
  for (char ch : text) {
    const Glyph* glyph = FindGlyph(ch);
    for (int row = 0; glyph && row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        if (!(glyph->rows[row] & (0x10 >> column))) continue;
        for (int dy = 0; dy < SCALE; ++dy) {
          for (int dx = 0; dx < SCALE; ++dx) picture.Set(left + column * SCALE + dx, top + row * SCALE + dy, CREAM);
        }
      }
    }
    left += ADVANCE;
  }
}

// ---- PNG ------------------------------------------------------------------------------

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(out, static_cast<uint32_t>(
                        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// 8-bit RGB, every row without a filter.
bool EncodePng(const Picture& picture, std::string& png) {
  std::string raw;
  for (int y = 0; y < HEIGHT; ++y) {
    raw += '\0';
    for (int x = 0; x < WIDTH; ++x) {
      const Rgb pixel = picture.Get(x, y);
      raw += static_cast<char>(pixel.r);
      raw += static_cast<char>(pixel.g);
      raw += static_cast<char>(pixel.b);
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  packed.resize(size);
  std::string header;
  PutBigEndian(header, WIDTH);
  PutBigEndian(header, HEIGHT);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // depth 8, RGB, deflate, no filter kinds, no interlace
  png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tharlen-logo FILE.png\n");
    return 2;
  }
  Picture picture;
  DrawField(picture);
  DrawKing(picture);
  DrawText(picture, "THARLEN", 34);
  std::string png;
  if (!EncodePng(picture, png)) {
    std::fprintf(stderr, "tharlen-logo: compression failed\n");
    return 1;
  }
  FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(png.data(), 1, png.size(), file) != png.size() || std::fclose(file) != 0) {
    std::fprintf(stderr, "tharlen-logo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
