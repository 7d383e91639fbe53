/*
 * Tests class membership by walking base-class links and keeps the name-to-class registry used for
 * dynamic creation. Classes are compared by descriptor address and not by name.
 */
#include "object.h"

#include "archive.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFFu, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

namespace {
struct Registry {
    std::mutex lock;
    std::map<std::string, const CRuntimeClass*> byName;
};
Registry& registry()
{
    // Function-local, because registrars in other source files call Register during static
    // initialisation, whose order between files is not fixed.
    static Registry r;
    return r;
}
} // namespace

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

void CRuntimeClass::Register(const CRuntimeClass* cls)
{
    if (!cls || !cls->m_lpszClassName)
        return;
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // A second class with the same name replaces the first. Only the pointer is kept, so the
    // descriptor must live as long as the registry.
    r.byName[cls->m_lpszClassName] = cls;
}
