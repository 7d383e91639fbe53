// What a page of the program's Properties sheet does besides being a page:
// it takes its members from the document before the sheet opens and gives
// them back after the sheet's OK. Pages never read the document themselves.
#pragma once

class CZorelDoc;

class IProgramPropertiesPage {
public:
    virtual ~IProgramPropertiesPage() = default;
    virtual void LoadFromDocument(const CZorelDoc& doc) = 0;
    virtual void StoreToDocument(CZorelDoc& doc) = 0;
};

#include "platform/types.h"

#include <initializer_list>

class CWnd;

// In the Chinese user interface the controls take their texts from the text
// map, by control id; controls without an entry keep theirs.
void TranslateControlTexts(CWnd* page, std::initializer_list<UINT> ids);
