// Code-page conversion through iconv: 936 (GBK), 950 (Big5) and the ANSI page
// of texts that old files store without the Unicode marker.
#pragma once

#include "cstring.h"

#include <string>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// The ANSI code page (default 1252).
UINT GetAnsiCodePage();
void SetAnsiCodePage(UINT codePage);
// FALSE when iconv has no converter for the page.
BOOL IsCodePageSupported(UINT codePage);

// Bytes to text. A byte sequence the page cannot decode becomes U+FFFD, one
// per undecodable byte, and the rest is still converted.
CString MultiByteToUnicode(UINT codePage, const char* bytes, size_t count);
inline CString MultiByteToUnicode(UINT codePage, const std::string& bytes)
{
    return MultiByteToUnicode(codePage, bytes.data(), bytes.size());
}
// Text to bytes. A character the page cannot encode becomes '?'; *usedDefault
// tells whether that happened.
std::string UnicodeToMultiByte(UINT codePage, const CString& text, BOOL* usedDefault = nullptr);
// TRUE when the page has a code of its own for the code point (no '?' stand-in);
// surrogates and values past U+10FFFF never encode.
BOOL CanCodePageEncode(UINT codePage, UINT codePoint);

inline CString AnsiToUnicode(const char* bytes, size_t count) { return MultiByteToUnicode(CP_ACP, bytes, count); }
inline std::string UnicodeToAnsi(const CString& text) { return UnicodeToMultiByte(CP_ACP, text); }
