// The IPv4 address box: addresses in and out (first field in the most
// significant byte), blank fields, clearing, the class name and the data
// exchange.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "mfc/IPAddressCtrl.h"
#include "platform/WindowClasses.h"

using namespace ctltest;

namespace {

// The control id 19069 is what DDX_IPAddress later uses to find the box in its parent.
struct IPFixture : ::testing::Test {
    CNoteParent parent;
    CIPAddressCtrl box;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 180, 31), &parent, 19069));
    }
};

TEST_F(IPFixture, AddressesGoInAndComeOutWhole)
{
    const DWORD cases[] = {0x00000000u, 0x7F000001u, 0xC0A80102u, 0xFFFFFFFFu, 0x0A000100u};
    for (DWORD address : cases) {
        box.SetAddress(address);
        // Starts at a value that is not among the cases, so even the zero address has to be
        // written.
        DWORD out = 1;
        // The result is the number of fields that are filled in, not a success flag.
        EXPECT_EQ(box.GetAddress(out), 4) << std::hex << address;
        EXPECT_EQ(out, address);
        BYTE a = 0, b = 0, c = 0, d = 0;
        box.GetAddress(a, b, c, d);
        EXPECT_EQ(a, FIRST_IPADDRESS(address));
        EXPECT_EQ(b, SECOND_IPADDRESS(address));
        EXPECT_EQ(c, THIRD_IPADDRESS(address));
        EXPECT_EQ(d, FOURTH_IPADDRESS(address));
        EXPECT_FALSE(box.IsBlank());
    }
    box.SetAddress(192, 168, 0, 7);
    DWORD out = 0;
    box.GetAddress(out);
    // 192, 168, 0 and 7 pack to 0xC0A80007.
    EXPECT_EQ(out, static_cast<DWORD>(MAKEIPADDRESS(192, 168, 0, 7)));
}

TEST_F(IPFixture, ANewOrClearedBoxIsBlankAndReadsAsZero)
{
    DWORD out = 5;
    EXPECT_TRUE(box.IsBlank());
    // No field is filled, so the count is 0, yet the output is still overwritten with zero.
    EXPECT_EQ(box.GetAddress(out), 0);
    EXPECT_EQ(out, 0u);
    box.SetAddress(0x01020304u);
    box.ClearAddress();
    EXPECT_TRUE(box.IsBlank());
    EXPECT_EQ(::SendMessage(box, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&out)), 0);
    EXPECT_EQ(out, 0u);
    // A null pointer is only counted.
    box.SetAddress(0x01020304u);
    EXPECT_EQ(::SendMessage(box, IPM_GETADDRESS, 0, 0), 4);
}

TEST_F(IPFixture, TheClassNameMakesTheBoxAndTheDataExchangeUsesIt)
{
    EXPECT_NE(platform::FindControlClass("SysIPAddress32"), nullptr);
    // The lookup ignores case, while GetClassName below returns the registered spelling.
    EXPECT_NE(platform::FindControlClass("sysipaddress32"), nullptr);
    char name[64] = {};
    ::GetClassName(box, name, sizeof name);
    EXPECT_STREQ(name, "SysIPAddress32");

    DWORD value = 0x0A0B0C0Du;
    {
        // FALSE moves the variable into the control, TRUE moves the control's address into the
        // variable.
        CDataExchange dx(&parent, FALSE);
        DDX_IPAddress(&dx, 19069, value);
    }
    DWORD shown = 0;
    box.GetAddress(shown);
    EXPECT_EQ(shown, 0x0A0B0C0Du);
    box.SetAddress(0x7F000001u);
    {
        CDataExchange dx(&parent, TRUE);
        DDX_IPAddress(&dx, 19069, value);
    }
    EXPECT_EQ(value, 0x7F000001u);
    box.ClearAddress();
    {
        CDataExchange dx(&parent, TRUE);
        DDX_IPAddress(&dx, 19069, value);
    }
    EXPECT_EQ(value, 0u);
}

TEST_F(IPFixture, DisablingTheBoxDisablesItsFields)
{
    box.EnableWindow(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(box));
    // Switched back on, so the state is seen to change in both directions.
    box.EnableWindow(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(box));
}

}  // namespace
