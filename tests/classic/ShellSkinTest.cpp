// The skin number of the classic shell: the login, site and proxy dialogs,
// the main window's skin table and the list headers all take the
// configuration's DefaultFace as it stands, with skin 0 when there is no
// configuration or no ResList.ini.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DlgLoginEx.h"
#include "DlgProxy.h"
#include "DlgSite.h"
#include "FrameFixture.h"
#include "HallConfig.h"
#include "ZHeaderCtrl.h"

namespace {

// Tests run as parallel processes sharing the program folder: one settings
// file per process.
const std::string kIniName = "ShellSkinTest-" + std::to_string(::getpid()) + ".ini";

std::string FramePath(CDlgBase &dlg) { return dlg.GetDlgBack() ? dlg.GetDlgBack()->GetTable().GetPath() : ""; }

std::string EndOf(const std::string &text, std::size_t n)
{
    return text.size() < n ? text : text.substr(text.size() - n);
}

TEST(ShellSkin, EveryPartOfTheShellUsesTheConfiguredSkinNumber)
{
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/" + kIniName;
    const struct {
        const char *ini;  // null: no configuration at all; "": no file
        int skin;
    } cases[] = {
        {nullptr, 0},
        {"", 0},
        {"[GeneralInfo]\r\nDefaultFace=0\r\n", 0},
        {"[GeneralInfo]\r\nDefaultFace=1\r\n", 1},
        {"[GeneralInfo]\r\nDefaultFace=5\r\n", 5},
    };
    HallConfig *const old = g_pHallConfig;
    for (const auto &c : cases) {
        HallConfig *config = nullptr;
        std::remove(path.c_str());
        if (c.ini) {
            if (*c.ini)
                frame_fixture::WriteText(path, c.ini);
            config = new HallConfig(kIniName.c_str());
        }
        g_pHallConfig = config;
        const std::string n = std::to_string(c.skin);
        const std::string label = c.ini ? c.ini : "(no configuration)";

        EXPECT_EQ(HallConfig::CurrentSkin(), c.skin) << label;
        EXPECT_EQ(CZHeaderCtrl::SkinNumber(), c.skin) << label;
        CDlgLoginEx login("", 1, nullptr, nullptr);
        EXPECT_EQ(FramePath(login), "Hall" + n + "\\login\\Login.txt") << label;
        CDlgSite site(nullptr, nullptr);
        EXPECT_EQ(FramePath(site), "Hall" + n + "\\site\\site.txt") << label;
        CDlgProxy proxy(nullptr, nullptr);
        EXPECT_EQ(FramePath(proxy), "Hall" + n + "\\proxy\\proxy.txt") << label;
        if (config) {
            // The main window's skin table.
            const std::string table(config->GetSkinTablePath());
            EXPECT_EQ(EndOf(table, n.size() + 15), "hall" + n + "\\config.txt") << label;
        }
        g_pHallConfig = old;
        delete config;
    }
    std::remove(path.c_str());
}

}  // namespace
