// Small Shift-JIS text utilities. Every one walks the text character by
// character, so the second byte of a double-byte character (which may look
// like '\\', '|' or a letter) is never taken for a character of its own.
#pragma once
#include <string>

// Single-byte A-Z to a-z in place, up to the terminating NUL.
void ToLowerMbcs(char* text);
// out = text without its trailing run of half-width (0x20) and full-width
// ("　") spaces.
void TrimTrailingBlanks(std::string& out, const char* text);
// Position of the last backslash that is a character of its own; -1 when
// there is none.
int LastBackslash(const char* text);
// out = the part of path after its last backslash, "" without one.
void FileNamePart(std::string& out, const char* path);
// Longer than 4 characters and ending in ".mid" in any case.
bool IsMidiFileName(const char* name);
// Copies source into destination turning each bare line feed into CR LF;
// destination needs room for 2 × strlen(source) + 1 bytes.
void CopyTextWithCrLf(char* destination, const char* source);
