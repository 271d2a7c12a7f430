// Little-endian field-by-field coding of the records that reach files.
//
// A record lists its fields once, in a template that both coders run:
//   template <class Coder, class Self>
//   static constexpr void Fields(Coder& c, Self& r) { c.U8(0, r.kind); ... }
// The writer takes each field's value, the reader stores into it. Every
// field is written and read at its documented offset: a list that drifts
// from the layout fails at compile time, because each record's layout check
// runs both coders in a constant expression (see LayoutCheck).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace nrxc {

// Raised only during constant evaluation, where it stops the compilation.
inline void RecordLayoutMismatch() {}

// Writes fields in order into a fixed record image.
class RecordWriter {
 public:
  constexpr RecordWriter(uint8_t* out, size_t size) : out_(out), size_(size) {}

  constexpr void U8(size_t at, uint8_t v) { Put(at, v, 1); }
  constexpr void U16(size_t at, uint16_t v) { Put(at, v, 2); }
  constexpr void I16(size_t at, int16_t v) { Put(at, static_cast<uint16_t>(v), 2); }
  constexpr void U32(size_t at, uint32_t v) { Put(at, v, 4); }
  constexpr void I32(size_t at, int32_t v) { Put(at, static_cast<uint32_t>(v), 4); }
  constexpr void U64(size_t at, uint64_t v) { Put(at, v, 8); }
  constexpr void I64(size_t at, int64_t v) { Put(at, static_cast<uint64_t>(v), 8); }
  template <class T>
  constexpr void Bytes(size_t at, const T* p, size_t n) {
    Check(at);
    for (size_t i = 0; i < n; ++i)
      if (pos_ + i < size_) out_[pos_ + i] = static_cast<uint8_t>(p[i]);
    pos_ += n;
  }
  template <size_t N>
  constexpr void U16s(size_t at, const uint16_t (&a)[N]) {
    for (size_t i = 0; i < N; ++i) U16(at + 2 * i, a[i]);
  }

  constexpr size_t Position() const { return pos_; }

 private:
  constexpr void Check(size_t at) const {
    if (at != pos_) RecordLayoutMismatch();
  }
  constexpr void Put(size_t at, uint64_t v, size_t n) {
    Check(at);
    for (size_t i = 0; i < n; ++i, v >>= 8)
      if (pos_ + i < size_) out_[pos_ + i] = static_cast<uint8_t>(v & 0xFF);
    pos_ += n;
  }
  uint8_t* out_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads fields in order from a record image; bytes beyond the image read as 0,
// so an older, shorter record leaves its missing fields 0.
class RecordReader {
 public:
  constexpr RecordReader(const uint8_t* in, size_t size) : in_(in), size_(size) {}

  constexpr uint8_t U8(size_t at) { return static_cast<uint8_t>(Get(at, 1)); }
  constexpr uint16_t U16(size_t at) { return static_cast<uint16_t>(Get(at, 2)); }
  constexpr int16_t I16(size_t at) { return static_cast<int16_t>(static_cast<uint16_t>(Get(at, 2))); }
  constexpr uint32_t U32(size_t at) { return static_cast<uint32_t>(Get(at, 4)); }
  constexpr int32_t I32(size_t at) { return static_cast<int32_t>(static_cast<uint32_t>(Get(at, 4))); }
  constexpr uint64_t U64(size_t at) { return Get(at, 8); }
  constexpr int64_t I64(size_t at) { return static_cast<int64_t>(Get(at, 8)); }
  // The field forms of a record's field list: read into the field.
  template <class T>
  constexpr void U8(size_t at, T& v) { v = static_cast<T>(U8(at)); }
  template <class T>
  constexpr void U16(size_t at, T& v) { v = static_cast<T>(U16(at)); }
  template <class T>
  constexpr void I16(size_t at, T& v) { v = static_cast<T>(I16(at)); }
  template <class T>
  constexpr void U32(size_t at, T& v) { v = static_cast<T>(U32(at)); }
  template <class T>
  constexpr void I32(size_t at, T& v) { v = static_cast<T>(I32(at)); }
  template <class T>
  constexpr void U64(size_t at, T& v) { v = static_cast<T>(U64(at)); }
  template <class T>
  constexpr void I64(size_t at, T& v) { v = static_cast<T>(I64(at)); }
  template <class T>
  constexpr void Bytes(size_t at, T* p, size_t n) {
    Check(at);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<T>(pos_ + i < size_ ? in_[pos_ + i] : 0);
    pos_ += n;
  }
  template <size_t N>
  constexpr void U16s(size_t at, uint16_t (&a)[N]) {
    for (size_t i = 0; i < N; ++i) a[i] = U16(at + 2 * i);
  }

  constexpr size_t Position() const { return pos_; }

 private:
  constexpr void Check(size_t at) const {
    if (at != pos_) RecordLayoutMismatch();
  }
  constexpr uint64_t Get(size_t at, size_t n) {
    Check(at);
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
      if (pos_ + i < size_) v |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
  }
  const uint8_t* in_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads the fields of one whole record, which the caller knows the image
// holds: each field straight from its offset, with no position to keep or
// bound to test, for decoding long runs of records. The field lists'
// offsets are the ones LayoutCheck holds to the layout.
class WholeRecordReader {
 public:
  explicit constexpr WholeRecordReader(const uint8_t* in) : in_(in) {}

  template <class T>
  constexpr void U8(size_t at, T& v) { v = static_cast<T>(in_[at]); }
  template <class T>
  constexpr void U16(size_t at, T& v) { v = static_cast<T>(static_cast<uint16_t>(Get(at, 2))); }
  template <class T>
  constexpr void I16(size_t at, T& v) { v = static_cast<T>(static_cast<int16_t>(static_cast<uint16_t>(Get(at, 2)))); }
  template <class T>
  constexpr void U32(size_t at, T& v) { v = static_cast<T>(static_cast<uint32_t>(Get(at, 4))); }
  template <class T>
  constexpr void I32(size_t at, T& v) { v = static_cast<T>(static_cast<int32_t>(static_cast<uint32_t>(Get(at, 4)))); }
  template <class T>
  constexpr void U64(size_t at, T& v) { v = static_cast<T>(Get(at, 8)); }
  template <class T>
  constexpr void I64(size_t at, T& v) { v = static_cast<T>(static_cast<int64_t>(Get(at, 8))); }
  template <class T>
  constexpr void Bytes(size_t at, T* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<T>(in_[at + i]);
  }
  template <size_t N>
  constexpr void U16s(size_t at, uint16_t (&a)[N]) {
    for (size_t i = 0; i < N; ++i) U16(at + 2 * i, a[i]);
  }

 private:
  constexpr uint64_t Get(size_t at, size_t n) const {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(in_[at + i]) << (8 * i);
    return v;
  }
  const uint8_t* in_;
};

// True when Record's Encode and Decode both visit exactly Size bytes with every
// field at its documented offset; used in static_asserts.
template <class Record, size_t Size>
constexpr bool LayoutCheck() {
  std::array<uint8_t, Size> image{};
  Record r{};
  RecordWriter w(image.data(), Size);
  r.Encode(w);
  RecordReader rd(image.data(), Size);
  r.Decode(rd);
  return w.Position() == Size && rd.Position() == Size;
}

}  // namespace nrxc
