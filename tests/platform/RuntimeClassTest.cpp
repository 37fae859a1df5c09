// Run-time class information: IsKindOf, downcasts and creation by class.
#include <gtest/gtest.h>

#include "mfc/Dialog.h"
#include "mfc/Wnd.h"

namespace {

// Carries class information but no factory, which the creation test relies on: IsKindOf and
// downcasts work with it while CreateObject gives null.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    // A value other than zero lets the downcast test see that it reaches a properly constructed
    // circle.
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape {
    DECLARE_DYNCREATE(CSquare)
};
IMPLEMENT_DYNCREATE(CSquare, CShape)

}  // namespace

TEST(RuntimeClassTest, IsKindOfFollowsTheBaseChain)
{
    CCircle circle;
    // A circle matches its own class and each base up to CObject. A sibling under the same base, a
    // class from another branch and a null class all fail.
    struct Case {
        CRuntimeClass *cls;
        bool expected;
    } cases[] = {
        {RUNTIME_CLASS(CCircle), true},  {RUNTIME_CLASS(CShape), true}, {RUNTIME_CLASS(CObject), true},
        {RUNTIME_CLASS(CSquare), false}, {RUNTIME_CLASS(CWnd), false},  {nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(circle.IsKindOf(c.cls) != FALSE, c.expected) << (c.cls ? c.cls->m_lpszClassName : "null");
    EXPECT_STREQ(circle.GetRuntimeClass()->m_lpszClassName, "CCircle");
    // Comparing pointers is enough, because a class has a single CRuntimeClass record.
    EXPECT_EQ(circle.GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CShape));
}

TEST(RuntimeClassTest, DownCastsCheckTheClass)
{
    CCircle circle;
    CObject *object = &circle;
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCircle, object), &circle);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, object), &circle);
    // The object is a circle, so the sibling class gives null although both derive from CShape. A
    // null object also gives null.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, object), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CSquare, static_cast<CObject *>(nullptr)), nullptr);
    EXPECT_EQ(STATIC_DOWNCAST(CCircle, object)->radius, 3);
}

TEST(RuntimeClassTest, CreateObjectByClassAndByName)
{
    // CreateObject returns a new heap object that the caller owns; the unique_ptr deletes it
    // through CObject.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr) << "DYNAMIC alone cannot create";

    // The lookup finds the record by the bare class name, even for a class in an unnamed
    // namespace.
    EXPECT_EQ(CRuntimeClass::FromName("CSquare"), RUNTIME_CLASS(CSquare));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CSquare"));
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CSquare)));
    // The window classes are registered too.
    std::unique_ptr<CObject> wnd(CRuntimeClass::CreateObject("CWnd"));
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(RUNTIME_CLASS(CDialog)->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
}
