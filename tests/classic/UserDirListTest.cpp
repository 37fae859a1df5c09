// The remembered-account folders: listing, adding, removing, hostile names
// and links that removal must not follow.
#include <string>
#include <vector>

#include "AccountFilesFixture.h"
#include "UserDirList.h"

namespace {

// The tests build real folders and files through the base fixture, run UserDirList on them, then
// compare three things: the names the list gives, what is left on disk, and the message boxes
// recorded by the test hooks.
class UserDirListTest : public AccountFilesTest {
protected:
    // Copies the names in list order, so an expected vector checks content and order together.
    // Each goes through GetString as a C string, so a name holding a zero byte would show only the
    // part before it.
    static std::vector<std::string> Names(const UserDirList &list)
    {
        std::vector<std::string> names;
        for (const CString &name : list.GetNames())
            names.emplace_back(name.GetString());
        return names;
    }
    // Counts the deletion-failed boxes recorded since the last ClearShown; other boxes are not
    // counted. It also expects every recorded box to have no owner window, so calling it is a
    // check in itself.
    static int DeletionFailures()
    {
        int shown = 0;
        for (const auto &box : platform::test::ShownMessageBoxes()) {
            EXPECT_EQ(box.owner, nullptr);
            if (box.text == "删除目录失败！" && box.caption == "警告信息")
                ++shown;
        }
        return shown;
    }
};

TEST_F(UserDirListTest, WithoutTheUserFolderTheListIsEmptyAndAddCreatesNothing)
{
    UserDirList list;
    list.Reload();
    EXPECT_EQ(list.GetCount(), 0);
    // Add makes a folder inside "user" but not "user" itself: without the parent it fails and
    // leaves the disk as it was.
    EXPECT_FALSE(list.Add("bob"));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(OnDisk("user"));
    // An index past the end answers an empty string, here even index 0 because the list is empty.
    EXPECT_TRUE(list.GetAt(0).IsEmpty());
}

TEST_F(UserDirListTest, ListsAccountFoldersOnly)
{
    ASSERT_TRUE(MakeFolder("user"));
    UserDirList list;
    const std::string longName(33, 'L');
    for (const char *name : {"bob", "张三", "Alice", longName.c_str()})
        ASSERT_TRUE(list.Add(name)) << name;
    // Chinese names are UTF-8 on disk.
    EXPECT_TRUE(IsFolder("user/\xe5\xbc\xa0\xe4\xb8\x89"));
    // Files beside the folders are no accounts.
    Put("user/readme.txt", "x");
    // Adding an existing account (in any case) is fine and adds nothing.
    EXPECT_TRUE(list.Add("BOB"));
    // The text file was put on disk behind the list's back, so the folder is read again before the
    // names are compared.
    list.Reload();
    // The order ignores letter case. By plain byte values the name of 33 capital L's would come
    // before "bob", since 'L' is 0x4C and 'b' is 0x62. The Chinese name comes after the ASCII
    // ones.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alice", "bob", longName, "张三"}));
    EXPECT_EQ(std::string(list.GetAt(1).GetString()), "bob");
}

TEST_F(UserDirListTest, FoldersWithNamesNoAccountCouldHaveAreNotOffered)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/good"));
    ASSERT_TRUE(MakeFolder("user/a:b"));
    ASSERT_TRUE(MakeFolder("user/tab\there"));
    // On this file system a backslash is an ordinary character, so this makes one folder literally
    // named "..\.." inside "user". Read as a hall path, the same text would climb two levels up.
    ASSERT_TRUE(MakeFolder("user/..\\.."));
    UserDirList list;
    list.Reload();
    EXPECT_EQ(Names(list), std::vector<std::string>{"good"});
}

TEST_F(UserDirListTest, HostileNamesAreRefusedBeforeAnythingIsTouched)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    Put("user/bob/user.dat", "keep");
    Put("keep.txt", "program file");
    ASSERT_TRUE(MakeFolder("Chat"));
    Put("Chat/Face.txt", "faces");
    // A picture of the folder tree before the loop. Comparing it at the end catches a single entry
    // that a refused call created or deleted, whichever name caused it.
    const std::string before = Tree();
    const std::vector<std::string> names = {"", ".", "..", "...", "../Chat", "..\\Chat", "bob/..", "bob\\..\\..", "a/b",
                                            "c:", "C:\\Chat", "\\Chat", "/tmp", "x\x01y", "x\x7fy", "a?b", "a|b",
                                            "\xff\xff",
                                            // Names a Windows copy of the program folder cannot hold as typed.
                                            " bob", "bob ", "bob.", "bob. ", "con", "CON", "nul", "Aux", "prn", "com1",
                                            "COM9", "lpt1", "com1.txt", "nul.tar.gz", "LPT9.log",
                                            // A C string of this would be "bob", another account's folder.
                                            std::string("bob\0x", 5), std::string("bob\0", 4)};
    UserDirList list;
    for (const std::string &name : names) {
        // Cleared for each name, so the count of 1 below belongs to this name's Add and Remove
        // together: the refused Remove tells the player, the refused Add shows no such box.
        platform::test::ClearShown();
        EXPECT_FALSE(list.Add(CString(name))) << name;
        EXPECT_FALSE(list.Remove(CString(name))) << name;
        EXPECT_EQ(DeletionFailures(), 1) << name;
        EXPECT_TRUE(UserDirList::AccountFolder(CString(name)).IsEmpty()) << name;
    }
    // The cast picks the C string form of the argument; a null pointer is refused like an empty
    // name.
    EXPECT_FALSE(list.Add(static_cast<const char *>(nullptr)));
    EXPECT_EQ(Tree(), before);
    // Reload is not called in this test, yet "bob" is expected, so a list that has seen only
    // refused calls still shows what is on disk.
    EXPECT_EQ(Names(list), std::vector<std::string>{"bob"});
}

TEST_F(UserDirListTest, NamesThatOnlyLookLikeDevicesAreAccounts)
{
    ASSERT_TRUE(MakeFolder("user"));
    UserDirList list;
    // Near misses of the refused names: a device name counts only as the whole part before the
    // first dot, with a number from 1 to 9. So "com1.txt" is refused but "a.con", "com10" and
    // "com0" pass. The last name's second byte has the value of a backslash, so separators must be
    // sought by character, not by byte.
    for (const char *name : {"icon", "console", "con1", "nul_", "com10", "com0", "lpt0", "lptx", "a.con", "b.b", ".bob",
                             "bo b", "张三", "\xD5\x5C"}) {
        EXPECT_TRUE(list.Add(name)) << name;
        EXPECT_FALSE(UserDirList::AccountFolder(name).IsEmpty()) << name;
    }
    // All 14 names are different accounts, none merged with another.
    EXPECT_EQ(list.GetCount(), 14);
}

TEST_F(UserDirListTest, RemoveDeletesTheAccountWithEverythingInIt)
{
    ASSERT_TRUE(MakeFolder("user"));
    UserDirList list;
    ASSERT_TRUE(list.Add("bob"));
    ASSERT_TRUE(list.Add("张三"));
    Put("user/bob/user.dat", "pw");
    ASSERT_TRUE(MakeFolder("user/bob/deep"));
    ASSERT_TRUE(MakeFolder("user/bob/deep/deeper"));
    Put("user/bob/deep/deeper/file", "x");
    Put("user/bob/deep/\xe6\x96\x87\xe4\xbb\xb6.txt", "y");  // a Chinese name
    // Removal has to go depth first, because a folder can be deleted only when it is empty: the
    // file in "deeper", then "deeper", then "deep", then "bob".
    EXPECT_TRUE(list.Remove("bob"));
    EXPECT_FALSE(OnDisk("user/bob"));
    EXPECT_TRUE(list.Remove("张三"));
    EXPECT_EQ(list.GetCount(), 0);
    // Removing the last account leaves the "user" folder itself, which a later Add needs.
    EXPECT_TRUE(IsFolder("user"));
    EXPECT_EQ(DeletionFailures(), 0);
}

TEST_F(UserDirListTest, RemoveOfAMissingAccountTellsThePlayer)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/amy"));
    UserDirList list;
    list.Reload();
    EXPECT_FALSE(list.Remove("nobody"));
    EXPECT_EQ(DeletionFailures(), 1);
    EXPECT_EQ(Names(list), std::vector<std::string>{"amy"});
}

TEST_F(UserDirListTest, RemoveNeverFollowsLinks)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    // Outside the user folder: a folder and a file that must survive.
    const std::string outside = m_root + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((outside + "/sub").c_str(), 0755), 0);
    std::ofstream(outside + "/precious.txt") << "keep";
    std::ofstream(outside + "/sub/also.txt") << "keep";
    ASSERT_EQ(::symlink(outside.c_str(), (m_cwd + "/user/bob/dirlink").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/precious.txt").c_str(), (m_cwd + "/user/bob/filelink").c_str()), 0);
    // A link without a target: a check that follows links finds nothing here, so removal must look
    // at the link itself or "bob" would not become empty.
    ASSERT_EQ(::symlink("/nonexistent/dangling", (m_cwd + "/user/bob/dangling").c_str()), 0);
    ASSERT_TRUE(MakeFolder("user/bob/real"));
    // A link one level down, so the rule has to hold in the recursion and not just for the
    // account's direct entries.
    ASSERT_EQ(::symlink(outside.c_str(), (m_cwd + "/user/bob/real/nested").c_str()), 0);
    // An account folder that is itself a link.
    ASSERT_EQ(::symlink(outside.c_str(), (m_cwd + "/user/linked").c_str()), 0);

    UserDirList list;
    list.Reload();
    // A link to a folder is offered as an account like a real folder, so the player can remove it.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"bob", "linked"}));
    EXPECT_TRUE(list.Remove("bob"));
    EXPECT_FALSE(OnDisk("user/bob"));
    // Only the link goes. Emptying the folder it points to would delete precious.txt and
    // sub/also.txt, which are looked up below.
    EXPECT_TRUE(list.Remove("linked"));
    EXPECT_FALSE(OnDisk("user/linked"));
    EXPECT_EQ(list.GetCount(), 0);

    struct stat st;
    EXPECT_EQ(::stat((outside + "/precious.txt").c_str(), &st), 0);
    EXPECT_EQ(::stat((outside + "/sub/also.txt").c_str(), &st), 0);
}

TEST_F(UserDirListTest, NamesOnDiskThatWouldLeaveTheFolderAreNotDeleted)
{
    ASSERT_TRUE(MakeFolder("user"));
    ASSERT_TRUE(MakeFolder("user/bob"));
    // A file whose name on disk holds backslashes: as a hall path it would
    // name a file of the program folder.
    Put("victim.txt", "keep");
    // One file inside "bob" on disk. As a hall path it reads user\bob\..\..\victim.txt, two steps
    // up from "bob", which is the victim.txt of the program folder.
    Put("user/bob/..\\..\\victim.txt", "bait");
    // The same trap as a folder: as a hall path, user\bob\..\.. is the program folder itself.
    ASSERT_TRUE(MakeFolder("user/bob/..\\.."));
    UserDirList list;
    // Such entries are left where they are, so "bob" cannot be emptied and Remove reports failure
    // instead of a partial success.
    EXPECT_FALSE(list.Remove("bob"));
    EXPECT_EQ(DeletionFailures(), 1);
    EXPECT_EQ(Get("victim.txt"), "keep");
    EXPECT_TRUE(IsFolder("user"));
    EXPECT_TRUE(IsFolder("user/bob"));
    // The list is reloaded all the same.
    EXPECT_EQ(Names(list), std::vector<std::string>{"bob"});
}

}  // namespace
