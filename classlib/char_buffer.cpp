/*
 * Keeps text in a heap block one byte longer than its length, for the NUL; length zero has no
 * block.
 */
#include "classlib/char_buffer.h"

#include <cstring>
#include <utility>

ktCCharBuffer::ktCCharBuffer(const char* text) {
  if (!text) return;
  Resize(static_cast<int>(std::strlen(text)));
  if (text_) std::memcpy(text_, text, static_cast<size_t>(length_));
}

ktCCharBuffer::ktCCharBuffer(int size) { Resize(size); }

// Copies through Text(), so a copy ends at the first NUL and may be shorter than its source.
ktCCharBuffer::ktCCharBuffer(const ktCCharBuffer& other) : ktCCharBuffer(other.Text()) {}

ktCCharBuffer& ktCCharBuffer::operator=(const ktCCharBuffer& other) {
  if (this != &other) {
    // Copying before the swap keeps the old text if allocation throws.
    ktCCharBuffer copy(other);
    std::swap(length_, copy.length_);
    std::swap(text_, copy.text_);
  }
  return *this;
}

ktCCharBuffer::~ktCCharBuffer() { delete[] text_; }

void ktCCharBuffer::Resize(int size) {
  delete[] text_;
  text_ = nullptr;
  length_ = size > 0 ? size : 0;
  if (length_ > 0) {
    text_ = new char[static_cast<size_t>(length_) + 1];
    text_[length_] = '\0';
  }
}

const char* ktCCharBuffer::Text() const { return text_ ? text_ : ""; }
