#pragma once

#include "codepage.h"

#include <map>
#include <memory>
#include <string>

// Text to bytes as UnicodeToMultiByte does, through converters kept open
// while the object lives, one per code page: a compile encodes message texts
// character by character, and opening a converter costs far more than a
// character's conversion.
class CCodePageEncoder {
public:
    CCodePageEncoder();
    ~CCodePageEncoder();
    CCodePageEncoder(const CCodePageEncoder&) = delete;
    CCodePageEncoder& operator=(const CCodePageEncoder&) = delete;
    std::string Encode(UINT codePage, const CString& text, BOOL* usedDefault = nullptr);
    // How many converters are open (one per page asked for).
    size_t OpenConverters() const { return m_converters.size(); }

    struct Converter; // one iconv descriptor

private:
    std::map<UINT, std::unique_ptr<Converter>> m_converters;
};
