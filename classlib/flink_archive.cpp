#include "classlib/flink_archive.h"

#include <climits>
#include <cstring>

namespace {

constexpr uint64_t kDirectoryStart = 20;
constexpr uint64_t kDirectoryEntrySize = 16;
constexpr uint64_t kOffsetTableStart = 16;
constexpr uint64_t kChunkHeadSize = 3;

// Codes of ktCFileError: a read that the file cannot satisfy, and contents
// that contradict themselves.
constexpr int kReadFailed = 1;
constexpr int kDamaged = 5;

[[noreturn]] void Refuse(int code) { throw new ktCFileError(code, nullptr); }

uint32_t U32(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const BYTE* p) { return uint16_t(p[0] | p[1] << 8); }

// One decoder for both methods and both passes: Unit is the value width, Sink
// either counts or writes. The input is never read past `length`; a run
// marker without its count ends the input.
template <typename Sink>
void Decode(const BYTE* src, size_t length, int method, Sink& sink) {
  const size_t unit = method == 1 ? 2 : 1;
  const size_t n = length / unit;
  auto value = [&](size_t i) -> uint32_t { return unit == 2 ? U16(src + 2 * i) : src[i]; };
  if (n == 0) return;
  size_t i = 0;
  uint32_t v = value(i++);
  sink.Put(v, 1);
  while (i < n) {
    uint32_t next = value(i++);
    if (next != v) {
      v = next;
      sink.Put(v, 1);
      continue;
    }
    if (i >= n) break;
    uint32_t count = value(i++);
    if (count >= 2) sink.Put(v, count - 1);
    if (i < n) {
      v = value(i++);
      sink.Put(v, 1);
    }
  }
}

struct Counter {
  size_t unit;
  uint64_t bytes = 0;
  void Put(uint32_t, uint32_t times) { bytes += uint64_t(times) * unit; }
};

struct Writer {
  size_t unit;
  BYTE* out;
  void Put(uint32_t v, uint32_t times) {
    if (unit == 1) {
      std::memset(out, int(v), times);
      out += times;
      return;
    }
    for (uint32_t t = 0; t < times; ++t) {
      out[0] = BYTE(v);
      out[1] = BYTE(v >> 8);
      out += 2;
    }
  }
};

bool IsRle(int method) { return method == 0 || method == 1; }

}  // namespace

uint64_t FlinkUnpackedSize(const BYTE* source, int method, size_t length) {
  if (!IsRle(method) || !source) return 0;
  Counter counter{method == 1 ? 2u : 1u};
  Decode(source, length, method, counter);
  return counter.bytes;
}

int FlinkUnpackRle(BYTE* destination, const BYTE* source, int method, int length) {
  if (!IsRle(method)) return -1;
  if (!source || length <= 0) return 0;
  uint64_t size = FlinkUnpackedSize(source, method, size_t(length));
  if (size > uint64_t(INT_MAX)) return -1;
  if (destination) {
    Writer writer{method == 1 ? 2u : 1u, destination};
    Decode(source, size_t(length), method, writer);
  }
  return int(size);
}

ktCFlinkArchive::ktCFlinkArchive(const char* path) : ktCFile(path, 0), fileName_(path ? path : "") {
  fileSize_ = GetSize();
  kind_ = ReadSignature();
}

ktCFlinkArchive::~ktCFlinkArchive() = default;

int ktCFlinkArchive::ReadSignature() {
  char head[kFlinkSignatureSize] = {};
  Seek(0, FILE_BEGIN);
  Read(head, kFlinkSignatureSize);
  size_t textLength = strnlen(head, sizeof head);
  std::string text(head, textLength);
  if (text == kFlink2Signature) return kFlinkKindChunked;
  if (text == kFlink1Signature) return kFlinkKindDirectory;
  return kFlinkKindNone;
}

void ktCFlinkArchive::ReadAt(uint64_t offset, void* buffer, uint64_t count) {
  if (offset > fileSize_ || count > fileSize_ - offset || offset > uint64_t(LONG_MAX)) Refuse(kReadFailed);
  if (count == 0) return;
  Seek(LONG(offset), FILE_BEGIN);
  if (Read(buffer, DWORD(count)) != count) Refuse(kReadFailed);
}

int ktCFlinkArchive::ReadEntry(int index, BYTE** out) {
  if (kind_ == kFlinkKindNone) return 0;
  entry_.clear();
  entry_.shrink_to_fit();
  if (index < 0) Refuse(kReadFailed);
  int size = kind_ == kFlinkKindDirectory ? ReadDirectoryEntry(index) : ReadChunkedEntry(index);
  if (out) *out = entry_.data();
  return size;
}

int ktCFlinkArchive::ReadDirectoryEntry(int index) {
  BYTE dir[kDirectoryEntrySize];
  ReadAt(kDirectoryStart + kDirectoryEntrySize * uint64_t(index), dir, sizeof dir);
  const int method = dir[0];
  const uint64_t unpacked = U32(dir + 4);
  const uint64_t packed = U32(dir + 8);
  const uint64_t offset = U32(dir + 12);
  if (unpacked > kFlinkMaxEntrySize) Refuse(kDamaged);
  // Checked before anything is allocated for it.
  if (offset > fileSize_ || packed > fileSize_ - offset) Refuse(kReadFailed);

  std::vector<BYTE> data(packed);
  ReadAt(offset, data.data(), packed);
  if (!IsRle(method)) {
    // Stored: the directory's size must not promise more than is there.
    if (packed < unpacked) Refuse(kDamaged);
    data.resize(unpacked);
    entry_ = std::move(data);
    return int(unpacked);
  }
  // A directory that understates the unpacked size would overrun the buffer.
  if (FlinkUnpackedSize(data.data(), method, data.size()) != unpacked) Refuse(kDamaged);
  entry_.resize(unpacked);
  Writer writer{method == 1 ? 2u : 1u, entry_.data()};
  Decode(data.data(), data.size(), method, writer);
  return int(unpacked);
}

int ktCFlinkArchive::ReadChunkedEntry(int index) {
  BYTE bounds[8];
  ReadAt(kOffsetTableStart + 4 * uint64_t(index), bounds, sizeof bounds);
  const uint64_t start = U32(bounds);
  const uint64_t end = U32(bounds + 4);
  if (start > end || end > fileSize_) Refuse(kReadFailed);
  if (start == end) return 0;

  std::vector<BYTE> data(end - start);
  ReadAt(start, data.data(), data.size());

  // First pass: every chunk must lie inside the entry and the sum must be sane.
  uint64_t total = 0;
  size_t pos = 0;
  do {
    if (data.size() - pos < kChunkHeadSize) Refuse(kDamaged);
    const size_t length = U16(&data[pos]);
    const int method = data[pos + 2];
    if (data.size() - pos - kChunkHeadSize < length) Refuse(kDamaged);
    const BYTE* body = &data[pos + kChunkHeadSize];
    total += IsRle(method) ? FlinkUnpackedSize(body, method, length) : length;
    if (total > kFlinkMaxEntrySize) Refuse(kDamaged);
    pos += kChunkHeadSize + length;
  } while (pos < data.size());

  entry_.resize(total);
  BYTE* cursor = entry_.data();
  pos = 0;
  do {
    const size_t length = U16(&data[pos]);
    const int method = data[pos + 2];
    const BYTE* body = &data[pos + kChunkHeadSize];
    if (IsRle(method)) {
      Writer writer{method == 1 ? 2u : 1u, cursor};
      Decode(body, length, method, writer);
      cursor = writer.out;
    } else if (length > 0) {
      std::memcpy(cursor, body, length);
      cursor += length;
    }
    pos += kChunkHeadSize + length;
  } while (pos < data.size());
  return int(total);
}
