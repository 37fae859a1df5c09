/*
 * Implements run-time class information: records linked to their base answer kind tests, and a
 * shared list, guarded by g_classLock, finds them by name. Constructing an AFX_CLASSINIT registers
 * a record, which CreateObject can then look up and instantiate.
 */
#include "mfc/Object.h"

#include <cstring>
#include <mutex>

namespace {
// Both globals are constant-initialised, so classes in other translation units can register during
// static initialisation in any order.
std::mutex g_classLock;
CRuntimeClass *g_firstClass = nullptr;
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
static AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CRuntimeClass *CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass *newClass)
{
    std::lock_guard guard(g_classLock);
    // Linking a record a second time would overwrite its next pointer and could close the list
    // into an endless loop.
    for (CRuntimeClass *c = g_firstClass; c; c = c->m_pNextClass) {
        if (c == newClass)
            return;
    }
    newClass->m_pNextClass = g_firstClass;
    g_firstClass = newClass;
}

CObject *CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass *base) const
{
    if (!base)
        return FALSE;
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass *c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass *CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    std::lock_guard guard(g_classLock);
    for (CRuntimeClass *c = g_firstClass; c; c = c->m_pNextClass) {
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    }
    return nullptr;
}

CObject *CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass *c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CObject *AfxDynamicDownCast(CRuntimeClass *cls, CObject *object)
{
    return object && object->IsKindOf(cls) ? object : nullptr;
}
