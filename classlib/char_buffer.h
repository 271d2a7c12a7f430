// An owned text buffer: length characters and a terminating NUL.
#pragma once

class ktCCharBuffer {
 public:
  ktCCharBuffer() = default;
  explicit ktCCharBuffer(const char* text);
  explicit ktCCharBuffer(int size);
  ktCCharBuffer(const ktCCharBuffer& other);
  ktCCharBuffer& operator=(const ktCCharBuffer& other);
  ~ktCCharBuffer();

  // Replaces the buffer with one of `size` characters (not cleared) and a NUL.
  void Resize(int size);
  // The text, or a shared empty string when there is no buffer.
  const char* Text() const;
  char* Data() { return text_; }
  int Length() const { return length_; }

 private:
  int length_ = 0;
  char* text_ = nullptr;
};
