// The small dialogs of the classic shell over the installed skin 1: the
// program folder as the current folder and a hall configuration of this test
// process (skin 1 and a game title of its own) for as long as it lives.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FrameFixture.h"
#include "HallConfig.h"

namespace shell_dialogs {

// The configuration's GAMEDLG_NAME.
inline const char kGameTitle[] = "测试游戏大厅";

class Skin1Config {
public:
    Skin1Config()
        : path_(std::string(std::getenv("HALL_PROGRAM_DIR") ? std::getenv("HALL_PROGRAM_DIR") : ".") + "/" + name_)
    {
        frame_fixture::WriteText(path_, std::string("[GeneralInfo]\r\nDefaultFace=1\r\nGAMEDLG_NAME=") + kGameTitle +
                                            "\r\nurlGameClient=http://127.0.0.1:9/page.htm?site=%d&page=%d&uid=%d"
                                            "&key=%s\r\nURL_PROP=10\r\n");
        config_ = new HallConfig(name_.c_str());
        old_ = g_pHallConfig;
        g_pHallConfig = config_;
    }
    ~Skin1Config()
    {
        g_pHallConfig = old_;
        delete config_;
        std::remove(path_.c_str());
    }
    Skin1Config(const Skin1Config &) = delete;
    Skin1Config &operator=(const Skin1Config &) = delete;

    HallConfig &Config() { return *config_; }

private:
    // Tests run as parallel processes sharing the program folder.
    const std::string name_ = "ShellDialog-" + std::to_string(::getpid()) + ".ini";
    frame_fixture::InProgramFolder inProgram_;
    const std::string path_;
    HallConfig *config_ = nullptr;
    HallConfig *old_ = nullptr;
};

// The window's title text (GBK).
inline std::string TitleOf(HWND h)
{
    char title[256] = {};
    ::GetWindowText(h, title, sizeof title);
    return title;
}

}  // namespace shell_dialogs
