// Textures from picture files: the picture scaled to the texture's size by
// the chosen filter, each further level made from the one before, every
// level written in the texture's format.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx8/picture_file.h"
#include "win/d3dx8core.h"
#include "win/d3dx8tex.h"

namespace plat::d3dx8 {
namespace {

// An image of 4 float channels (a, r, g, b), 0-255.
struct Image {
  int width = 0, height = 0;
  std::vector<float> values;  // 4 per pixel
  // Pixels lie row by row. The returned pointer covers the four channels of one pixel; x and y
  // must be inside the image.
  float* At(int x, int y) { return values.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

// Channel 0 comes from the top byte and channel 3 from the lowest: 0x80FF4000 becomes 128, 255,
// 64, 0.
Image FromPixels(const Picture& p) {
  Image im{p.width, p.height, std::vector<float>(p.pixels.size() * 4)};
  for (size_t i = 0; i < p.pixels.size(); ++i)
    for (int c = 0; c < 4; ++c) im.values[i * 4 + size_t(c)] = float((p.pixels[i] >> (24 - 8 * c)) & 0xFF);
  return im;
}

// Where a sample off the picture's edge is read: the picture repeats, or
// with the mirror flag for that axis it is reflected.
int Edge(int i, int n, bool mirror) {
  if (mirror) {
    // The mirrored pattern repeats every 2n samples. For n = 4, sample -1 becomes 7 and then 0,
    // and sample 4 becomes 3, so the edge pixel is read twice.
    const int period = 2 * n;
    i %= period;
    if (i < 0) i += period;
    return i < n ? i : period - 1 - i;
  }
  i %= n;
  // The remainder of a negative number is negative in C++, so n is added: for n = 4, sample -1
  // reads 3.
  return i < 0 ? i + n : i;
}

// One axis of a separable resampling: the weights of source samples for
// each target sample.
struct Tap {
  int source;
  float weight;
};
std::vector<std::vector<Tap>> Taps(int from, int to, DWORD kind, bool mirror) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const double scale = double(from) / double(to);
  for (int t = 0; t < to; ++t) {
    auto& list = taps[size_t(t)];
    const double centre = (t + 0.5) * scale;  // in source pixels, edges at integers
    // At equal sizes each target sample is its source sample, so the axis is copied without
    // blurring, whatever the filter.
    if (kind == D3DX_FILTER_NONE || kind == D3DX_FILTER_POINT || from == to) {
      const int s = kind == D3DX_FILTER_NONE ? t : std::min(from - 1, int(std::floor(centre)));
      if (s < from) list.push_back({s, 1.0f});
      continue;
    }
    // Linear: a tent one source pixel wide; triangle: a tent as wide as the
    // step (at least a pixel); box: the area each target pixel covers.
    const bool box = kind == D3DX_FILTER_BOX;
    // The lower limits matter when enlarging: a narrower box or tent could fall between source
    // pixels.
    const double radius = kind == D3DX_FILTER_LINEAR ? 1.0 : box ? std::max(0.5, scale / 2) : std::max(1.0, scale);
    double total = 0;
    std::vector<std::pair<int, double>> raw;
    // The range is taken a little too wide and samples without weight are dropped. Box from 4 to
    // 2: target 0 has centre 1 and radius 1, so sources 0 and 1 weigh 1 each, or 0.5 after the
    // division.
    for (int s = int(std::floor(centre - radius - 0.5)); s <= int(std::ceil(centre + radius + 0.5)); ++s) {
      const double d = std::fabs(s + 0.5 - centre);
      double w;
      if (box) {
        w = std::max(0.0, std::min(s + 1.0, centre + radius) - std::max(double(s), centre - radius));
      } else {
        w = std::max(0.0, 1.0 - d / radius);
      }
      if (w <= 0) continue;
      // The weight is worked out from the unfolded place and only then is the source folded back
      // inside. A source may thus appear twice, and its weights add up.
      raw.push_back({Edge(s, from, mirror), w});
      total += w;
    }
    // Dividing by the total makes the weights sum to 1, so an even colour keeps its brightness.
    for (const auto& [s, w] : raw) list.push_back({s, float(w / total)});
  }
  return taps;
}

Image Resample(Image& from, int width, int height, DWORD filter) {
  // The low 16 bits choose the filter; the mirror flags lie above them.
  const DWORD kind = filter & 0xFFFF;
  Image out{width, height, std::vector<float>(size_t(width) * size_t(height) * 4, 0.0f)};
  if (kind == D3DX_FILTER_NONE) {
    // The picture as it is, cut off or padded with transparent black.
    for (int y = 0; y < std::min(height, from.height); ++y)
      for (int x = 0; x < std::min(width, from.width); ++x) std::memcpy(out.At(x, y), from.At(x, y), 16);
    return out;
  }
  const auto across = Taps(from.width, width, kind, (filter & D3DX_FILTER_MIRROR_U) != 0);
  const auto down = Taps(from.height, height, kind, (filter & D3DX_FILTER_MIRROR_V) != 0);
  // The first pass changes only the width and the second only the height, reading from this image.
  // Both add into their target, so the images must start at zero.
  Image rows{width, from.height, std::vector<float>(size_t(width) * size_t(from.height) * 4, 0.0f)};
  for (int y = 0; y < from.height; ++y)
    for (int x = 0; x < width; ++x) {
      float* t = rows.At(x, y);
      for (const Tap& tap : across[size_t(x)])
        for (int c = 0; c < 4; ++c) t[c] += from.At(tap.source, y)[c] * tap.weight;
    }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float* t = out.At(x, y);
      for (const Tap& tap : down[size_t(y)])
        for (int c = 0; c < 4; ++c) t[c] += rows.At(x, tap.source)[c] * tap.weight;
    }
  return out;
}

// Scales 0-255 to the given bits with rounding: 128 in 5 bits is 15.56, so 16. The clamp keeps a
// value from running into the neighbouring channel.
uint32_t Channel(float v, int bits) {
  const float top = float((1 << bits) - 1);
  return uint32_t(std::lround(std::clamp(v, 0.0f, 255.0f) * top / 255.0f));
}

// Rows are stepped by the pitch in bytes, which can be larger than the pixels of a row need. The
// target must have room for the whole image.
void Encode(Image& im, D3DFORMAT format, uint8_t* bits, int pitch) {
  for (int y = 0; y < im.height; ++y) {
    uint8_t* row = bits + size_t(y) * size_t(pitch);
    for (int x = 0; x < im.width; ++x) {
      const float* v = im.At(x, y);
      uint32_t out;
      int bytes = 2;
      switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
          out = (format == D3DFMT_X8R8G8B8 ? 0xFFu : Channel(v[0], 8)) << 24 | Channel(v[1], 8) << 16 |
                Channel(v[2], 8) << 8 | Channel(v[3], 8);
          bytes = 4;
          break;
        case D3DFMT_R5G6B5: out = Channel(v[1], 5) << 11 | Channel(v[2], 6) << 5 | Channel(v[3], 5); break;
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
          out = (format == D3DFMT_X1R5G5B5 ? 1u : Channel(v[0], 1)) << 15 | Channel(v[1], 5) << 10 |
                Channel(v[2], 5) << 5 | Channel(v[3], 5);
          break;
        default:  // D3DFMT_A4R4G4B4
          out = Channel(v[0], 4) << 12 | Channel(v[1], 4) << 8 | Channel(v[2], 4) << 4 | Channel(v[3], 4);
          break;
      }
      // For 16-bit formats only the first two bytes are copied, which on a little-endian machine
      // are the low half of `out`.
      std::memcpy(row + size_t(x) * size_t(bytes), &out, size_t(bytes));
    }
  }
}

// Must agree with the switch in Encode: a format added only here would be written as A4R4G4B4.
bool Writable(D3DFORMAT f) {
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 ||
         f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4;
}

bool ValidFilter(DWORD filter) {
  const DWORD kind = filter & 0xFFFF;
  return kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX && (filter & ~DWORD(0xFFFF | D3DX_FILTER_MIRROR | D3DX_FILTER_DITHER)) == 0;
}

// Sets `failure` only when it returns false. A file that cannot be read and one that cannot be
// decoded give different codes.
bool LoadPicture(LPCSTR path, Picture* picture, HRESULT* failure) {
  std::vector<uint8_t> bytes;
  if (!path || !ReadFileBytes(path, &bytes)) {
    *failure = D3DERR_NOTFOUND;
    return false;
  }
  std::string why;
  if (!ReadPicture(bytes.data(), bytes.size(), picture, &why)) {
    *failure = D3DXERR_INVALIDDATA;
    return false;
  }
  return true;
}

void Describe(const Picture& p, D3DXIMAGE_INFO* info) {
  info->Width = UINT(p.width);
  info->Height = UINT(p.height);
  info->Depth = 1;
  info->MipLevels = 1;
  info->Format = p.fileFormat;
  info->ImageFileFormat = p.fileType;
}

}  // namespace
}  // namespace plat::d3dx8

HRESULT WINAPI D3DXGetImageInfoFromFileA(LPCSTR path, D3DXIMAGE_INFO* info) {
  if (!info) return D3DERR_INVALIDCALL;
  plat::d3dx8::Picture picture;
  HRESULT failure = D3D_OK;
  // The whole picture is decoded just to describe it, so damaged pixel data can fail this call
  // too.
  if (!plat::d3dx8::LoadPicture(path, &picture, &failure)) return failure;
  plat::d3dx8::Describe(picture, info);
  return D3D_OK;
}

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE8 device, LPCSTR path, LPDIRECT3DTEXTURE8* texture) {
  return D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT WINAPI D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE8 device, LPCSTR path, UINT width, UINT height,
                                            UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY*, LPDIRECT3DTEXTURE8* texture) {
  using namespace plat::d3dx8;
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !path) return D3DERR_INVALIDCALL;
  // The defaults are put in before the check, since ValidFilter would refuse D3DX_DEFAULT itself.
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  if (mipFilter == D3DX_DEFAULT) mipFilter = D3DX_FILTER_BOX;
  if (!ValidFilter(filter) || !ValidFilter(mipFilter)) return D3DERR_INVALIDCALL;
  Picture picture;
  HRESULT failure = D3D_OK;
  if (!LoadPicture(path, &picture, &failure)) return failure;
  // Describes the file before colour key and scaling. It is filled in even if a later step fails.
  if (sourceInfo) Describe(picture, sourceInfo);

  // A key of 0 means none. The match covers all four channels, alpha included, and has to come
  // before scaling, which would blend key pixels with their neighbours.
  if (colorKey != 0)
    for (uint32_t& p : picture.pixels)
      if (p == colorKey) p = 0;
  if (format == D3DFMT_UNKNOWN || DWORD(format) == D3DX_DEFAULT)
    format = picture.hasAlpha || colorKey != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  if (!Writable(format)) return D3DERR_INVALIDCALL;
  if (width == 0 || width == D3DX_DEFAULT) width = UINT(picture.width);
  if (height == 0 || height == D3DX_DEFAULT) height = UINT(picture.height);
  // Zero levels asks CreateTexture for the full chain down to 1 by 1.
  if (mipLevels == D3DX_DEFAULT) mipLevels = 0;

  IDirect3DTexture8* made = nullptr;
  if (HRESULT hr = device->CreateTexture(width, height, mipLevels, usage, format, pool, &made); FAILED(hr)) return hr;
  Image source = FromPixels(picture);
  Image level = Resample(source, int(width), int(height), filter);
  // `level` keeps the unrounded floats of the level before, so the rounding done by Encode does
  // not build up down the chain.
  for (DWORD i = 0; i < made->GetLevelCount(); ++i) {
    if (i > 0) {
      D3DSURFACE_DESC desc;
      made->GetLevelDesc(i, &desc);
      level = Resample(level, int(desc.Width), int(desc.Height), mipFilter);
    }
    D3DLOCKED_RECT locked;
    if (HRESULT hr = made->LockRect(i, &locked, nullptr, 0); FAILED(hr)) {
      // The caller's pointer is still null here, so the unfinished texture must be released or it
      // would leak.
      made->Release();
      return hr;
    }
    Encode(level, format, static_cast<uint8_t*>(locked.pBits), locked.Pitch);
    made->UnlockRect(i);
  }
  *texture = made;
  return D3D_OK;
}
