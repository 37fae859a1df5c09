// CObject and run-time class information. Every class that declares
// DECLARE_DYNAMIC / DECLARE_DYNCREATE gets one static CRuntimeClass record
// linked to its base's, registered by name when the library loads, so code
// can test IsKindOf, downcast safely and create objects by class.
#pragma once

#include "win32/WinTypes.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject *(*m_pfnCreateObject)();  // null unless DYNCREATE
    CRuntimeClass *m_pBaseClass;
    CRuntimeClass *m_pNextClass;  // registry link, set at registration

    CObject *CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass *base) const;
    // The registered class with this name (case-sensitive), or null.
    static CRuntimeClass *FromName(LPCSTR className);
    static CObject *CreateObject(LPCSTR className);
};

// Registers a class record by name (one static instance per IMPLEMENT_* use).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass *newClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass *GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass *cls) const;
    virtual void AssertValid() const {}

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject &) = default;
    CObject &operator=(const CObject &) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)         \
public:                                     \
    static CRuntimeClass class##class_name; \
    virtual CRuntimeClass *GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject *CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define HALL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)                                \
    CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), schema,   \
                                                   pfnNew,      RUNTIME_CLASS(base_class_name),       nullptr}; \
    static AFX_CLASSINIT _init_##class_name(&class_name::class##class_name);                                    \
    CRuntimeClass *class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    HALL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)           \
    CObject *class_name::CreateObject() { return new class_name; } \
    HALL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)     \
    CObject *class_name::CreateObject() { return new class_name; } \
    HALL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

// Null when the object is not of that class (or is null).
CObject *AfxDynamicDownCast(CRuntimeClass *cls, CObject *object);
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name *>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
// MFC checks the object's class here only in a debug build; a release build casts without a check, and so
// does this one.
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name *>(object))
