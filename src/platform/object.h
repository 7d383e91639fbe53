// Runtime classes: class name, base class, schema and dynamic creation, with a
// registry by class name that the archive uses to re-create stored objects.
#pragma once

#include "types.h"

class CObject;
class CArchive;

constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

// An aggregate filled in member order by AFX_IMPLEMENT_RUNTIMECLASS, so reordering the fields
// means changing that macro and classCObject as well.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // schema number, with VERSIONABLE_SCHEMA when versionable
    // Null for classes set up with IMPLEMENT_DYNAMIC; CreateObject then returns nullptr.
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    BOOL IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }
    // Strips the flag from the number: a stored 0x80000003 is versionable with schema 3.
    UINT Schema() const { return m_wSchema & ~VERSIONABLE_SCHEMA; }

    // Registry of dynamically creatable classes.
    static const CRuntimeClass* FromName(const char* className);
    static void Register(const CRuntimeClass* cls);
};

// Registers a class when the program starts.
struct AfxClassRegistrar {
    explicit AfxClassRegistrar(const CRuntimeClass* cls) { CRuntimeClass::Register(cls); }
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);
    BOOL IsKindOf(const CRuntimeClass* cls) const;
    // IMPLEMENT_DYNAMIC and IMPLEMENT_DYNCREATE both store 0xFFFF as their schema, which makes
    // that value the mark for "not serializable". A class using IMPLEMENT_SERIAL must therefore
    // not choose it as its number.
    BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (cls::GetThisClass())

// Switches the access to public and leaves it there, so members declared right after the macro are
// public unless a new access label follows.
#define DECLARE_DYNAMIC(cls)                                        \
public:                                                             \
    static const CRuntimeClass class##cls;                          \
    static const CRuntimeClass* GetThisClass() { return &class##cls; } \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
    DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

// The declaration is the same as for DYNCREATE; the difference lies in the schema number that
// IMPLEMENT_SERIAL passes on.
#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

// Pastes the names together, so cls and base must be simple unqualified names, and base must have
// a descriptor of its own. Naming a more distant ancestor as base would make IsKindOf miss the
// classes in between.
#define AFX_IMPLEMENT_RUNTIMECLASS(cls, base, schema, create)                                   \
    const CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), (schema), (create), \
                                           &base::class##base};                                 \
    const CRuntimeClass* cls::GetRuntimeClass() const { return &cls::class##cls; }

#define IMPLEMENT_DYNAMIC(cls, base) AFX_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFFu, nullptr)

// The class needs a default constructor. Use it in one source file only, since it defines static
// members; the registrar object then enters the class in the registry before FromName is asked for
// it by name.
#define IMPLEMENT_DYNCREATE(cls, base)                                   \
    CObject* cls::CreateObject() { return new cls; }                     \
    AFX_IMPLEMENT_RUNTIMECLASS(cls, base, 0xFFFFu, &cls::CreateObject)   \
    static const AfxClassRegistrar afxRegistrar_##cls(&cls::class##cls);

#define IMPLEMENT_SERIAL(cls, base, schema)                              \
    CObject* cls::CreateObject() { return new cls; }                     \
    AFX_IMPLEMENT_RUNTIMECLASS(cls, base, (schema), &cls::CreateObject)  \
    static const AfxClassRegistrar afxRegistrar_##cls(&cls::class##cls);

// Casts with a runtime-class check; nullptr when the object is not of that class.
template <class T>
T* DYNAMIC_DOWNCAST_IMPL(CObject* p)
{
    // IsKindOf also accepts classes derived from T. A null p gives nullptr without touching the
    // object.
    return (p && p->IsKindOf(RUNTIME_CLASS(T))) ? static_cast<T*>(p) : nullptr;
}
#define DYNAMIC_DOWNCAST(cls, p) DYNAMIC_DOWNCAST_IMPL<cls>(p)
// Makes no runtime check, so the caller must already know the class; use DYNAMIC_DOWNCAST when in
// doubt.
#define STATIC_DOWNCAST(cls, p) static_cast<cls*>(p)
